// Previous-instance test on a named mutex.
#include "app_instance.h"

#include <windows.h>

#include "text_1252.h"

namespace rgw::forms {

namespace {
// The handle this process holds (owner of the program's instance, or a look at another's).
HANDLE g_instance = nullptr;
}

std::wstring InstanceMutexName(std::string_view programTitle) {
  return L"Local\\RGW.Instance." + Widen1252(programTitle);
}

bool PreviousInstanceRunning(std::string_view programTitle) {
  if (g_instance) {
    CloseHandle(g_instance);
    g_instance = nullptr;
  }
  g_instance = CreateMutexW(nullptr, FALSE, InstanceMutexName(programTitle).c_str());
  bool other = g_instance && GetLastError() == ERROR_ALREADY_EXISTS;
  if (other) {
    // Do not keep another instance's mutex alive.
    CloseHandle(g_instance);
    g_instance = nullptr;
  }
  return other;
}

}  // namespace rgw::forms
