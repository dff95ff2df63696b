// The shell operation record and the procedures built on it.
#include "common/shell_operations.h"

#include <windows.h>
#include <shellapi.h>

#include <vector>

#include "common/handles.h"

namespace rgw {
namespace {

int RunShell(UINT operation, std::string& source, const std::string* target, FILEOP_FLAGS flags) {
  TerminatePathList(source);
  std::string to;
  if (target) {
    to = *target;
    TerminatePathList(to);  // the shell reads the target as a list too
  }
  SHFILEOPSTRUCTA op{};
  op.hwnd = nullptr;
  op.wFunc = operation;
  op.pFrom = source.c_str();
  op.pTo = target ? to.c_str() : nullptr;
  op.fFlags = flags;
  return SHFileOperationA(&op);
}

// The paths of a NUL-separated list (a text without NULs is one path).
std::vector<std::string> SplitList(const std::string& list) {
  std::vector<std::string> paths;
  std::size_t start = 0;
  while (start < list.size()) {
    std::size_t end = list.find('\0', start);
    if (end == std::string::npos) end = list.size();
    if (end > start) paths.push_back(list.substr(start, end - start));
    start = end + 1;
  }
  return paths;
}

// Identity of an existing file (volume and index), or false when it cannot be opened.
bool FileIdentity(const std::string& path, BY_HANDLE_FILE_INFORMATION& info) {
  FileHandle h(CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!h) return false;
  return GetFileInformationByHandle(h.get(), &info) != 0;
}

bool SameFile(const std::string& a, const std::string& b) {
  BY_HANDLE_FILE_INFORMATION ia, ib;
  if (!FileIdentity(a, ia) || !FileIdentity(b, ib)) return false;
  return ia.dwVolumeSerialNumber == ib.dwVolumeSerialNumber &&
         ia.nFileIndexHigh == ib.nFileIndexHigh && ia.nFileIndexLow == ib.nFileIndexLow;
}

struct SavedAttributes {
  std::string path;
  DWORD attributes;
};

}  // namespace

std::string& TerminatePathList(std::string& text) {
  std::size_t n = text.size();
  bool endsTwo = n >= 2 && text[n - 1] == '\0' && text[n - 2] == '\0';
  if (!endsTwo) text.append(n >= 1 && text[n - 1] == '\0' ? 1 : 2, '\0');
  return text;
}

int ShellCopy(std::string& source, const std::string& target, bool overwrite) {
  FILEOP_FLAGS flags = 0;
  if (source.find(std::string(2, '\0')) != std::string::npos) flags |= FOF_MULTIDESTFILES;
  if (source.find('*') != std::string::npos) flags |= FOF_FILESONLY;
  std::vector<SavedAttributes> reset;
  if (overwrite) {
    std::vector<std::string> sources = SplitList(source);
    std::vector<std::string> targets = SplitList(target);
    if (sources.size() == 1 && targets.size() == 1 && SameFile(sources[0], targets[0])) {
      TerminatePathList(source);
      return 0;  // the target already is the source: nothing to copy, nothing to lose
    }
    // Instead of deleting the old target before the copy, free it so that the shell can
    // replace it; the old file stays until the copy has taken its place.
    for (const std::string& t : targets) {
      DWORD attrs = GetFileAttributesA(t.c_str());
      if (attrs == INVALID_FILE_ATTRIBUTES || (attrs & FILE_ATTRIBUTE_DIRECTORY)) continue;
      constexpr DWORD kBlocking = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
      if ((attrs & kBlocking) && SetFileAttributesA(t.c_str(), FILE_ATTRIBUTE_NORMAL))
        reset.push_back({t, attrs});
    }
    flags |= FOF_NOCONFIRMATION;
  }
  int result = RunShell(FO_COPY, source, &target, flags);
  if (result != 0)
    for (const SavedAttributes& s : reset) SetFileAttributesA(s.path.c_str(), s.attributes);
  return result;
}

int ShellRename(std::string& source, const std::string& target) {
  return RunShell(FO_RENAME, source, &target, FOF_SILENT | FOF_RENAMEONCOLLISION);
}

int ShellMove(std::string& source, const std::string& target) {
  return RunShell(FO_MOVE, source, &target, FOF_SILENT | FOF_RENAMEONCOLLISION);
}

int ShellDelete(std::string& path, bool allowUndo, bool confirm) {
  FILEOP_FLAGS flags = 0;
  if (allowUndo) flags |= FOF_ALLOWUNDO;
  if (!confirm) flags |= FOF_NOCONFIRMATION;
  return RunShell(FO_DELETE, path, nullptr, flags);
}

}  // namespace rgw
