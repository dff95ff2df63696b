// Removing one of the product's registry keys: a key is deleted, with its subkeys and
// values, only when it opens; it counts as deleted only when the delete succeeded. Keys are
// addressed in the native registry view, so a path under Wow6432Node reaches the 32-bit view
// on 64-bit Windows.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

namespace rgw::remover {

enum class KeyRemoval { NotOpened, Deleted, NotDeleted };

// Deletes root\subKey when it opens.
KeyRemoval RemoveKey(HKEY root, std::string_view subKey);

// Reads the simulator folder that root\subKey names (see SimFolderOf) without deleting the
// key; false when the key does not open.
bool ReadSimFolder(HKEY root, std::string_view subKey, std::string& simFolder);

// The simulator folder named by an open installer's key: SceneryCFG_Path_FSX when it is not
// empty, else SceneryCFG_Path_FS9 when that is not empty, else "0". A value that is missing
// or no text counts as empty.
std::string SimFolderOf(HKEY installerKey);

// The string form of the running user's security identifier ("S-1-5-21-..."), the name of
// the user's own hive under HKEY_USERS; nothing when the process token cannot say.
std::optional<std::string> CurrentUserSid();

}  // namespace rgw::remover
