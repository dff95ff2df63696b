// Which folder the removal may delete: the product folder "<simulator folder>\Tarvolen\RGW",
// built from the simulator folder that the installer's key names. The value comes from the
// registry, so it is checked before it is used for a recursive delete: it must be a plain
// absolute folder (a drive path "C:\..." or a network path "\\server\share\..."), with no
// relative step, wildcard, stream name or device form that could make the result point
// anywhere else.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace rgw::remover {

// The product folder for a simulator folder, or nothing when the value names no simulator
// folder ("" or "0") or is refused. Trailing separators of the value are dropped.
std::optional<std::string> ProductFolderOf(std::string_view simFolder);

enum class FolderState { Missing, Folder, Link };

// What stands at the product folder's path: nothing (or a file), a plain folder, or a folder
// that is a link (a reparse point at "Tarvolen" or "RGW"), which is never deleted.
FolderState ProductFolderState(const std::string& productFolder);

}  // namespace rgw::remover
