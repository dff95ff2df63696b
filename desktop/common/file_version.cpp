// Reads the fixed file information of a version resource.
#include "common/file_version.h"

#include <windows.h>

#include <vector>

namespace rgw {

// Asks for the resource's size, loads a block of that size and looks up its root entry, returning
// the fallback text at the first step that fails.
std::string GetFileVersionText(const std::string& path) {
  const std::string none = "0.0.0.0";
  DWORD ignored = 0;
  DWORD size = GetFileVersionInfoSizeA(path.c_str(), &ignored);
  if (size == 0) return none;
  std::vector<char> buffer(size);
  if (!GetFileVersionInfoA(path.c_str(), 0, size, buffer.data())) return none;
  // VerQueryValueA points info into buffer, so buffer must outlive the reads below.
  VS_FIXEDFILEINFO* info = nullptr;
  UINT infoSize = 0;
  if (!VerQueryValueA(buffer.data(), "\\", reinterpret_cast<void**>(&info), &infoSize) ||
      info == nullptr || infoSize < sizeof(VS_FIXEDFILEINFO))
    return none;
  return std::to_string(HIWORD(info->dwProductVersionMS)) + "." +
         std::to_string(LOWORD(info->dwProductVersionMS)) + "." +
         std::to_string(HIWORD(info->dwProductVersionLS)) + "." +
         std::to_string(LOWORD(info->dwProductVersionLS));
}

}  // namespace rgw
