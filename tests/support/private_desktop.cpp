// The test process's private desktops; the main thread moves to the first before main() runs.
#include "private_desktop.h"

#include <windows.h>

#include <cstdio>

namespace rgw::test {
namespace {

HDESK MakeDesktop(const char* suffix) {
  char name[64];
  std::snprintf(name, sizeof name, "rgw-test-%lu%s", GetCurrentProcessId(), suffix);
  return CreateDesktopA(name, nullptr, nullptr, 0, GENERIC_ALL, nullptr);
}

HDESK Desktop() {
  static HDESK desk = MakeDesktop("");
  return desk;
}

HDESK SecondDesktop() {
  static HDESK desk = MakeDesktop("-b");
  return desk;
}

bool Use(HDESK desk) {
  if (desk == nullptr) return false;
  return GetThreadDesktop(GetCurrentThreadId()) == desk || SetThreadDesktop(desk) != FALSE;
}

const bool g_mainThreadMoved = UsePrivateDesktop();

}  // namespace

bool UsePrivateDesktop() { return Use(Desktop()); }
bool UseSecondPrivateDesktop() { return Use(SecondDesktop()); }

}  // namespace rgw::test
