// The About box of the FSX core (dialog 103): the core's version and those of the modules it
// has loaded.
#pragma once

#include <windows.h>

#include <cstdint>

#include "core-fsx/module_header.h"

namespace nscx {

INT_PTR CALLBACK AboutDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// The menu command: `RunModalDialog`(core instance, 103, `AboutDialogProc`).
void ShowAboutBox();

// The modules loaded through link files, for the About box's rows: the header of entry
// `index`, null for an empty entry; `count` is the number of entries. Set by the link-file
// part when it loads them; until then the About box lists no link-file modules.
struct LinkModuleView {
  uint32_t (*count)();
  ModuleHeader* (*at)(uint32_t index);
};
extern LinkModuleView LinkModules;

}  // namespace nscx
