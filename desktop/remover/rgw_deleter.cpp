// RGWDeleter's start: both forms are made, the main window is shown, and the message loop
// runs until the main window is closed.
#include <windows.h>

#include "deleter_forms.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  rgw::remover::DeleterForms forms;
  forms.main.Show();
  return rgw::forms::Run(forms.main);
}
