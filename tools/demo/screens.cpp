// Window pictures through the host's X screen grabber.
#include "screens.h"

#include <cstdio>
#include <cstdlib>

#include "sample_simulator.h"

namespace rgw::demo {
namespace {

// The host path of a Windows path, from Wine's own translation (empty elsewhere).
std::string UnixPath(const std::string& path) {
  using ToUnix = char*(__cdecl*)(const char*);
  HMODULE kernel = GetModuleHandleA("kernel32.dll");
  auto toUnix = reinterpret_cast<ToUnix>(reinterpret_cast<void*>(GetProcAddress(kernel, "wine_get_unix_file_name")));
  if (!toUnix) return "";
  char* unix = toUnix(path.c_str());
  if (!unix) return "";
  std::string out = unix;
  HeapFree(GetProcessHeap(), 0, unix);
  return out;
}

std::string Grabber() {
  const char* set = std::getenv("RGW_SCREEN_GRABBER");
  return set && *set ? set : "/usr/bin/import";
}

}  // namespace

Screens::Screens(std::string folder) : folder_(std::move(folder)) {
  if (!folder_.empty()) MakeFolders(folder_);
}

bool Screens::Capture(HWND window, const std::string& name, std::string& error) {
  if (!enabled()) return false;
  const auto xWindow = reinterpret_cast<uintptr_t>(GetPropA(window, "__wine_x11_whole_window"));
  if (!xWindow) {
    error = "the window has no X window (not under the x11 graphics driver)";
    return false;
  }
  const std::string file = folder_ + "\\" + name + ".png";
  const std::string unixFile = UnixPath(file);
  if (unixFile.empty()) {
    error = "no host path for " + file;
    return false;
  }
  // On top, and time to paint.
  SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  Sleep(700);
  char command[1024];
  std::snprintf(command, sizeof command, "%s -window 0x%lx \"%s\"", Grabber().c_str(),
                static_cast<unsigned long>(xWindow), unixFile.c_str());
  STARTUPINFOA si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  DeleteFileA(file.c_str());
  if (!CreateProcessA(nullptr, command, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
    error = "the screen grabber " + Grabber() + " did not start";
    return false;
  }
  const bool ended = WaitForSingleObject(pi.hProcess, 20000) == WAIT_OBJECT_0;
  if (!ended) TerminateProcess(pi.hProcess, 1);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  if (!ended || GetFileAttributesA(file.c_str()) == INVALID_FILE_ATTRIBUTES) {
    error = "the screen grabber wrote no " + file;
    return false;
  }
  saved_.push_back(file);
  return true;
}

}  // namespace rgw::demo
