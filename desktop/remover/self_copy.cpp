// The copy of RGWDeleter in the temporary folder: made, started and waited for.
#include "self_copy.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "common/command_line.h"
#include "common/handles.h"
#include "common/text_helpers.h"
#include "forms.h"

namespace rgw::remover {
namespace {

// The path as Windows resolves it: absolute, long names, no trailing separator.
std::string Resolved(const std::string& path) {
  char full[MAX_PATH];
  DWORD n = GetFullPathNameA(path.c_str(), MAX_PATH, full, nullptr);
  std::string s = n && n < MAX_PATH ? std::string(full, n) : path;
  char longer[MAX_PATH];
  n = GetLongPathNameA(s.c_str(), longer, MAX_PATH);
  if (n && n < MAX_PATH) s.assign(longer, n);
  while (s.size() > 3 && s.back() == '\\') s.pop_back();
  return s;
}

std::string TemporaryFolder() {
  char temp[MAX_PATH];
  DWORD n = GetTempPathA(MAX_PATH, temp);
  return n && n < MAX_PATH ? Resolved(std::string(temp, n)) : std::string();
}

}  // namespace

std::string OwnProgramPath() {
  char self[MAX_PATH];
  DWORD n = GetModuleFileNameA(nullptr, self, MAX_PATH);
  return n && n < MAX_PATH ? std::string(self, n) : std::string();
}

bool IsWithin(const std::string& path, const std::string& folder) {
  const std::string p = UpperCase(Resolved(path)), f = UpperCase(Resolved(folder));
  if (f.empty() || p.size() < f.size() || p.compare(0, f.size(), f) != 0) return false;
  return p.size() == f.size() || p[f.size()] == '\\' || f.back() == '\\';
}

bool StartCopyOutside() {
  const std::string self = OwnProgramPath(), temp = TemporaryFolder();
  if (self.empty() || temp.empty()) return false;
  const std::string copy = temp + "\\RGWDeleter-" + std::to_string(GetCurrentProcessId()) + ".exe";
  if (!CopyFileA(self.c_str(), copy.c_str(), FALSE)) return false;

  SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
  // Held by the copy from its start to its end: the last handle closed deletes the file.
  FileHandle doomed(CreateFileA(copy.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, &inherited,
                                OPEN_EXISTING, FILE_FLAG_DELETE_ON_CLOSE, nullptr));
  HANDLE me = nullptr;
  if (!DuplicateHandle(GetCurrentProcess(), GetCurrentProcess(), GetCurrentProcess(), &me, SYNCHRONIZE, TRUE, 0)) {
    if (!doomed) DeleteFileA(copy.c_str());
    return false;
  }
  KernelHandle ownProcess(me);
  std::string line = "\"" + copy + "\" " + std::string(kFinishRemovalWord) + " " +
                     std::to_string(reinterpret_cast<std::uintptr_t>(me));
  STARTUPINFOA si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  if (!CreateProcessA(copy.c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr, temp.c_str(), &si, &pi)) {
    doomed.reset();
    DeleteFileA(copy.c_str());
    return false;
  }
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return true;
}

std::optional<HANDLE> FinishRemovalHandle(std::string_view commandLine) {
  std::vector<std::string> words = SplitCommandLine(commandLine, 2);
  if (words.size() < 3 || words[1] != kFinishRemovalWord) return std::nullopt;
  char* end = nullptr;
  unsigned long long value = std::strtoull(words[2].c_str(), &end, 10);
  if (!end || *end != '\0' || value == 0) return std::nullopt;
  return reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(value));
}

void WaitForProcessEnd(HANDLE process, DWORD timeoutMs) {
  const ULONGLONG until = GetTickCount64() + timeoutMs;
  for (;;) {
    const ULONGLONG now = GetTickCount64();
    if (now >= until) return;
    DWORD r = MsgWaitForMultipleObjects(1, &process, FALSE, static_cast<DWORD>(until - now), QS_ALLINPUT);
    if (r != WAIT_OBJECT_0 + 1) return;  // ended, timed out, or not a handle to wait on
    forms::DoEvents();
  }
}

void LeaveFolder(const std::string& folder) {
  char current[MAX_PATH];
  DWORD n = GetCurrentDirectoryA(MAX_PATH, current);
  if (!n || n >= MAX_PATH || !IsWithin(std::string(current, n), folder)) return;
  const std::string temp = TemporaryFolder();
  if (!temp.empty()) SetCurrentDirectoryA(temp.c_str());
}

void MarkCopyForDeletion() {
  const std::string self = OwnProgramPath();
  if (!self.empty()) MoveFileExA(self.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);
}

}  // namespace rgw::remover
