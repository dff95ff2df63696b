// Finding the process that another one started: the removal tool hands its work to a copy of
// itself, which the tests and the sample session then wait for.
#pragma once

#include <windows.h>
#include <tlhelp32.h>

namespace rgw::test {

// The process that the given one started, or 0.
inline DWORD ChildOf(DWORD parent) {
  HANDLE snap = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snap == INVALID_HANDLE_VALUE) return 0;
  PROCESSENTRY32 e{};
  e.dwSize = sizeof e;
  DWORD child = 0;
  for (BOOL ok = Process32First(snap, &e); ok && !child; ok = Process32Next(snap, &e))
    if (e.th32ParentProcessID == parent && e.th32ProcessID != parent) child = e.th32ProcessID;
  CloseHandle(snap);
  return child;
}

}  // namespace rgw::test
