// RGWConfig's start: the window is made and checked in, and the message loop runs until the
// window closes.
#include <windows.h>
#include <commctrl.h>

#include "common/command_line.h"
#include "common/open_document.h"
#include "config_tool.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  InitCommonControls();
  rgw::config::ConfigTool tool({rgw::ProgramFolder(), rgw::ProgramArguments()});
  if (!tool.FormLoad()) return 0;
  return rgw::forms::Run(tool.Window());
}
