// RGWHelp's start: the common controls, the window with the other parts wired in, its load
// event, then the message loop until the window is unloaded.
#include <windows.h>
#include <commctrl.h>

#include "common/command_line.h"
#include "common/open_document.h"
#include "manager/manager_main.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  InitCommonControls();
  char path[MAX_PATH] = {};
  const DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string name(path, n);
  name = name.substr(name.rfind('\\') + 1);
  if (const std::size_t dot = name.rfind('.'); dot != std::string::npos) name.resize(dot);
  rgw::manager::ManagerMain main({rgw::ProgramFolder(), name, rgw::ProgramArguments()});
  rgw::manager::WireManagerParts(main);
  if (main.FormLoad() == rgw::manager::LoadResult::Ended) return 0;
  return rgw::forms::Run(main.Window());
}
