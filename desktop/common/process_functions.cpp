// The process list walk: identifiers from EnumProcesses, then the first module's file name.
#include "common/process_functions.h"

#include <windows.h>
#include <psapi.h>

#include <vector>

#include "common/handles.h"
#include "common/text_helpers.h"

namespace rgw {
// Lists the process ids, opens each process and counts those whose first module's path contains
// the text, ignoring case. The two tests below pass a leading backslash, which ties the match to
// the start of a file name: "\A.EXE" is not found in "C:\BA.EXE".
int CountProcessesWithPath(const std::string& text) {
  std::vector<DWORD> ids(4);
  DWORD bytes = 0;
  for (;;) {
    DWORD room = static_cast<DWORD>(ids.size() * sizeof(DWORD));
    if (!EnumProcesses(ids.data(), room, &bytes)) return 0;
    // A completely filled array may be cut short, so the list is accepted only with room left
    // over; otherwise 4 slots become 8, then 16.
    if (bytes < room) break;
    ids.resize(ids.size() * 2);
  }
  const std::string wanted = UpperCase(text);
  int count = 0;
  for (DWORD i = 0; i < bytes / sizeof(DWORD); ++i) {
    KernelHandle process(OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, ids[i]));
    if (!process) continue;
    HMODULE modules[50];
    DWORD needed = 0;
    if (!EnumProcessModules(process.get(), modules, sizeof modules, &needed) || needed == 0)
      continue;
    char path[260] = {};
    DWORD n = GetModuleFileNameExA(process.get(), modules[0], path, sizeof path);
    if (n == 0) continue;
    if (UpperCase(std::string(path, n)).find(wanted) != std::string::npos) ++count;
  }
  return count;
}

bool IsProcessRunning(const std::string& nameWithoutExtension) {
  return CountProcessesWithPath("\\" + nameWithoutExtension + ".EXE") >= 1;
}

// A manager that asks can count itself, hence the limit above 1.
bool ManagerRunningTwice() { return CountProcessesWithPath("\\RGWHELP.EXE") > 1; }

}  // namespace rgw
