// RGWRemote's start: the common controls, the main window (whose load reads the settings and
// may ask for the connection first), and the message loop until the main window closes.
#include <windows.h>

#include <commctrl.h>

#include "remote_tool.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  InitCommonControls();
  rgw::remote::RemoteTool tool;
  tool.MAIN.Show();
  return rgw::forms::Run(tool.MAIN);
}
