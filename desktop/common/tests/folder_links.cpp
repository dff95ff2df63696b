// Folder links made by Windows, or by the host under Wine.
#include "folder_links.h"

#include <windows.h>
#include <winioctl.h>

#include <algorithm>
#include <vector>

#include "wait_until.h"

using namespace std::chrono_literals;

namespace rgw::test {
namespace {

bool IsLink(const std::string& path) {
  DWORD a = GetFileAttributesA(path.c_str());
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY) && (a & FILE_ATTRIBUTE_REPARSE_POINT);
}

std::wstring Wide(const std::string& s) {
  std::wstring w;
  for (char c : s) w += static_cast<wchar_t>(static_cast<unsigned char>(c));
  return w;
}

// A junction made through its reparse buffer (needs no privilege on NTFS).
bool MakeJunction(const std::string& link, const std::string& target) {
  struct MountPointBuffer {
    DWORD tag;
    WORD dataLength, reserved;
    WORD substituteOffset, substituteLength, printOffset, printLength;
    WCHAR names[MAX_PATH * 2];
  } buffer{};
  const std::wstring substitute = L"\\??\\" + Wide(target);
  const WORD bytes = static_cast<WORD>(substitute.size() * sizeof(WCHAR));
  buffer.tag = IO_REPARSE_TAG_MOUNT_POINT;
  buffer.substituteLength = bytes;
  buffer.printOffset = static_cast<WORD>(bytes + sizeof(WCHAR));
  std::copy(substitute.begin(), substitute.end(), buffer.names);
  buffer.dataLength = static_cast<WORD>(8 + bytes + 2 * sizeof(WCHAR));
  if (!CreateDirectoryA(link.c_str(), nullptr)) return false;
  HANDLE h = CreateFileA(link.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                         FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  DWORD got = 0;
  BOOL ok = h != INVALID_HANDLE_VALUE &&
            DeviceIoControl(h, FSCTL_SET_REPARSE_POINT, &buffer, 8 + buffer.dataLength, nullptr, 0, &got, nullptr);
  if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
  if (ok && IsLink(link)) return true;
  RemoveDirectoryA(link.c_str());
  return false;
}

// Wine's own path conversions, present only when running under Wine.
using UnixNameOf = char*(CDECL*)(const WCHAR*);
using DosNameOf = WCHAR*(CDECL*)(const char*);

UnixNameOf WineUnixName() {
  return reinterpret_cast<UnixNameOf>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
}

std::string UnixPath(const std::string& dos) {
  UnixNameOf unixName = WineUnixName();
  if (!unixName) return {};
  char* p = unixName(Wide(dos).c_str());
  if (!p) return {};
  std::string s(p);
  HeapFree(GetProcessHeap(), 0, p);
  return s;
}

// Starts one of the host's programs (under Wine a host program starts like a Windows one).
// Wine cannot wait for a host process, so the caller waits for the program's effect.
bool RunHost(const char* unixProgram, const std::vector<std::string>& args) {
  auto dosName = reinterpret_cast<DosNameOf>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_dos_file_name")));
  if (!dosName) return false;
  WCHAR* program = dosName(unixProgram);
  if (!program) return false;
  std::wstring line = L"\"" + std::wstring(program) + L"\"";
  for (const std::string& a : args) line += L" \"" + Wide(a) + L"\"";
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  BOOL started = CreateProcessW(program, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi);
  HeapFree(GetProcessHeap(), 0, program);
  if (!started) return false;
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return true;
}

// Waits up to ten seconds for the link to be there or gone.
bool LinkBecomes(const std::string& link, bool there) {
  return rgw::test::WaitUntil([&] { return IsLink(link) == there; }, 10s);
}

}  // namespace

bool MakeFolderLink(const std::string& link, const std::string& target) {
  if (CreateSymbolicLinkA(link.c_str(), target.c_str(), SYMBOLIC_LINK_FLAG_DIRECTORY | 0x2 /* unprivileged */) &&
      IsLink(link))
    return true;
  if (MakeJunction(link, target)) return true;
  const std::string unixLink = UnixPath(link), unixTarget = UnixPath(target);
  if (unixLink.empty() || unixTarget.empty()) return false;
  return RunHost("/bin/ln", {"-s", "--", unixTarget, unixLink}) && LinkBecomes(link, true);
}

bool RemoveFolderLink(const std::string& link) {
  if (!IsLink(link)) return false;
  const std::string unixLink = UnixPath(link);
  // Under Wine every removal through Windows reaches the target; the host removes the link.
  if (!unixLink.empty()) return RunHost("/bin/rm", {"-f", "--", unixLink}) && LinkBecomes(link, false);
  return RemoveDirectoryA(link.c_str()) != 0;
}

}  // namespace rgw::test
