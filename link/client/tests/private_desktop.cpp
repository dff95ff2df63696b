// The test process's private desktop; the main thread moves there before main() runs.
#include "private_desktop.h"

#include <windows.h>

#include <cstdio>

namespace rgw::link::test {
namespace {

HDESK Desktop() {
  static HDESK desk = [] {
    char name[64];
    std::snprintf(name, sizeof name, "rgw-neskcli-test-%lu", GetCurrentProcessId());
    return CreateDesktopA(name, nullptr, nullptr, 0, GENERIC_ALL, nullptr);
  }();
  return desk;
}

const bool g_mainThreadMoved = UsePrivateDesktop();

}  // namespace

bool UsePrivateDesktop() {
  HDESK desk = Desktop();
  if (desk == nullptr) return false;
  return GetThreadDesktop(GetCurrentThreadId()) == desk || SetThreadDesktop(desk) != FALSE;
}

}  // namespace rgw::link::test
