// RGWDeleter's start: both forms are made, the main window is shown, and the message loop
// runs until the main window is closed. Started as the copy that finishes a removal, it first
// waits for the program that started it, removes and shows the results, and at its end marks
// its own file for deletion.
#include <windows.h>

#include "common/command_line.h"
#include "deleter_forms.h"
#include "self_copy.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  rgw::remover::DeleterForms forms;
  forms.main.Show();
  std::optional<HANDLE> firstProgram = rgw::remover::FinishRemovalHandle(rgw::ProgramArguments());
  if (firstProgram) forms.FinishRemoval(*firstProgram);
  int rc = forms.main.Loaded() ? rgw::forms::Run(forms.main) : 0;
  if (firstProgram) rgw::remover::MarkCopyForDeletion();
  return rc;
}
