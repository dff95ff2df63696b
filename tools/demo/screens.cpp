// Window pictures through the host's X screen grabber.
#include "screens.h"

#include <cstdio>
#include <cstdlib>

#include "sample_simulator.h"

namespace rgw::demo {
namespace {

// The host path of a Windows path, from Wine's own translation (empty elsewhere).
std::string UnixPath(const std::string& path) {
  using ToUnix = char*(__cdecl*)(const wchar_t*);
  HMODULE kernel = GetModuleHandleA("kernel32.dll");
  auto toUnix = reinterpret_cast<ToUnix>(reinterpret_cast<void*>(GetProcAddress(kernel, "wine_get_unix_file_name")));
  if (!toUnix) return "";
  std::wstring wide(MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, nullptr, 0), L'\0');
  MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, wide.data(), static_cast<int>(wide.size()));
  char* unix = toUnix(wide.c_str());
  if (!unix) return "";
  std::string out = unix;
  HeapFree(GetProcessHeap(), 0, unix);
  return out;
}

constexpr DWORD kGrabLimitMs = 20000;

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
  RECT r{};
  if (!GetPropA(window, "__wine_x11_whole_window") || !GetWindowRect(window, &r) || r.right <= r.left) {
    error = "the window has no X window (not under the x11 graphics driver)";
    return false;
  }
  const std::string file = folder_ + "\\" + name + ".png";
  const std::string unixFolder = UnixPath(folder_);  // the folder exists, the file not yet
  if (unixFolder.empty()) {
    error = "no host path for " + folder_;
    return false;
  }
  const std::string unixFile = unixFolder + "/" + name + ".png";
  // On top, and time to paint.
  SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  Sleep(700);
  // The screen's part where the window lies (without a window manager the X screen and the
  // Windows desktop share their coordinates).
  char command[1024];
  std::snprintf(command, sizeof command, "%s -window root -crop %ldx%ld+%ld+%ld +repage \"%s\"", Grabber().c_str(),
                r.right - r.left, r.bottom - r.top, r.left, r.top, unixFile.c_str());
  STARTUPINFOA si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  DeleteFileA(file.c_str());
  if (!CreateProcessA(nullptr, command, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
    error = "the screen grabber " + Grabber() + " did not start";
    return false;
  }
  // Wine gives no process handle to wait on for a host program: the picture is waited for
  // until its size has stayed the same for a moment.
  if (pi.hThread) CloseHandle(pi.hThread);
  if (pi.hProcess) CloseHandle(pi.hProcess);
  const DWORD start = GetTickCount();
  DWORD size = 0;
  int same = 0;
  while (GetTickCount() - start < kGrabLimitMs && same < 3) {
    Sleep(200);
    WIN32_FILE_ATTRIBUTE_DATA a{};
    const DWORD now = GetFileAttributesExA(file.c_str(), GetFileExInfoStandard, &a) ? a.nFileSizeLow : 0;
    same = now && now == size ? same + 1 : 0;
    size = now;
  }
  if (same < 3) {
    error = "the screen grabber wrote no " + file;
    return false;
  }
  saved_.push_back(file);
  return true;
}

}  // namespace rgw::demo
