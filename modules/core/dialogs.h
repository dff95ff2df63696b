// Modal dialogs over the simulator's main window and NeskCore's own message box.
#pragma once

#include <windows.h>

#include <cstdint>

#include "core/ui_text.h"

namespace neskcore {

constexpr uint32_t kCenteredText = 0x80000000u;  // message box type bit 31

int32_t __stdcall RunModalDialog(HINSTANCE instance, uint32_t templateId, DLGPROC proc);
int32_t __stdcall ShowMessageBox(HINSTANCE instance, const char* caption, const char* text,
                                 uint32_t insert, uint32_t type);
INT_PTR CALLBACK DefaultDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// A core message with caption and text from NeskCore's string table.
int32_t CoreMessage(uint32_t captionId, uint32_t textId, const char* insert, uint32_t type);

// Text arguments: a string id below 0x10000 of the instance, or a text pointer.
using rgw::coreui::IsStringId;
using rgw::coreui::LoadTextArgument;

}  // namespace neskcore
