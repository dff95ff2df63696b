// Opening documents and web pages through the shell (owner: the simulator's main window),
// and HTML Help, whose library is loaded on first use and freed at the core's deinit.
#include "shell.h"

#include <windows.h>
#include <shellapi.h>

#include <cstring>

#include "core_module.h"
#include "core_resources.h"
#include "dialogs.h"
#include "sim_imports.h"

namespace neskcore {
namespace {

constexpr int kPathSize = 260;
constexpr UINT kHelpDisplayTopic = 0;  // HH_DISPLAY_TOPIC

using HtmlHelpFunction = HWND(WINAPI*)(HWND, const char*, UINT, DWORD_PTR);
HMODULE htmlHelpLibrary = nullptr;
HtmlHelpFunction htmlHelp = nullptr;

int32_t ShellResult(HINSTANCE result, const char* shown) {
  const auto code = reinterpret_cast<INT_PTR>(result);
  if (code > 32) return 1;
  const uint32_t text =
      (code == SE_ERR_NOASSOC || code == SE_ERR_ASSOCINCOMPLETE) ? IDS_NO_ASSOCIATION
                                                                 : IDS_COULD_NOT_OPEN;
  CoreMessage(IDS_CAPTION_ERROR, text, shown, 0);
  return 0;
}

// Appends `tail` to the path in `buffer`, with one backslash between them; false when the
// result does not fit.
bool AppendPath(char* buffer, const char* tail) {
  size_t length = std::strlen(buffer);
  if (length > 0 && buffer[length - 1] != '\\' && tail[0] != '\\') {
    if (length + 1 >= kPathSize) return false;
    buffer[length++] = '\\';
    buffer[length] = '\0';
  }
  if (length + std::strlen(tail) >= kPathSize) return false;
  std::strcat(buffer, tail);
  return true;
}

bool CopyPath(char* buffer, const char* text) {
  if (std::strlen(text) >= kPathSize) return false;
  std::strcpy(buffer, text);
  return true;
}

}  // namespace

int32_t __stdcall ShellOpen(const char* document) {
  if (!document) return 0;
  return ShellResult(
      ShellExecuteA(CoreMainWindow(), nullptr, document, nullptr, ".", SW_SHOWNORMAL), document);
}

int32_t __stdcall ShellOpenInSim(const char* file, const char* parameters, const char* folder,
                                 uint32_t flags) {
  if (!file) return 0;
  const char* simFolder = sim::SimFolder();
  if (!simFolder) simFolder = "";
  char path[kPathSize];
  char workFolder[kPathSize];
  bool fits = (flags & 1) ? CopyPath(path, simFolder) && AppendPath(path, file)
                          : CopyPath(path, file);
  fits = fits && CopyPath(workFolder, simFolder);
  if (fits && folder && folder[0]) {
    fits = (flags & 2) ? AppendPath(workFolder, folder) : CopyPath(workFolder, folder);
  }
  if (!fits) {  // a path that does not fit is never cut to another path
    CoreMessage(IDS_CAPTION_ERROR, IDS_COULD_NOT_OPEN, file, 0);
    return 0;
  }
  return ShellResult(
      ShellExecuteA(CoreMainWindow(), nullptr, path, parameters, workFolder, SW_SHOWNORMAL),
      file);
}

int32_t __stdcall ShowHtmlHelp(const char* file, uint32_t data) {
  if (!htmlHelp) {
    if (!htmlHelpLibrary) htmlHelpLibrary = LoadLibraryA("hhctrl.ocx");
    if (!htmlHelpLibrary) return 0;
    htmlHelp = reinterpret_cast<HtmlHelpFunction>(
        reinterpret_cast<void*>(GetProcAddress(htmlHelpLibrary, "HtmlHelpA")));
    if (!htmlHelp) return 0;
  }
  return htmlHelp(CoreMainWindow(), file, kHelpDisplayTopic, data) ? 1 : 0;
}

void ReleaseHtmlHelp() {
  htmlHelp = nullptr;
  if (htmlHelpLibrary) FreeLibrary(htmlHelpLibrary);
  htmlHelpLibrary = nullptr;
}

}  // namespace neskcore
