// The About box of the FSX core (dialog 103): the core's version and those of the modules it
// has loaded.
#pragma once

#include <windows.h>

#include <cstdint>

#include "fsx/module_header.h"

namespace nscx {

INT_PTR CALLBACK AboutDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// The menu command: `RunModalDialog`(core instance, 103, `AboutDialogProc`).
void ShowAboutBox();

}  // namespace nscx
