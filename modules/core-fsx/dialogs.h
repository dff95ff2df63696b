// The FSX core's dialogs and messages: modal dialogs under SimConnect's dialog mode (service
// 8), the default dialog procedure, the core's dialog look (title font, logo, colours;
// services 9 and 10), the message box that feeds the user-interface text sink (service 11),
// and the release of all of it with the interface windows at `Deinit`.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

namespace nscx {

int32_t __stdcall RunModalDialog(HINSTANCE instance, uint32_t templateId, DLGPROC procedure);
INT_PTR CALLBACK DefaultDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
int32_t __stdcall SetDialogLayout(HWND dialog, uint32_t ignored, uint32_t flags);
HBRUSH __stdcall SetDialogColors(HWND dialog, HWND control, HDC dc);
// A dialog procedure's answer to WM_CTLCOLORDLG and WM_CTLCOLORSTATIC (the dialog look's
// brush); FALSE for every other message.
INT_PTR DialogColorAnswer(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
int32_t __cdecl ShowMessageBox(uint32_t instance, const char* caption, const char* text,
                               int32_t a, int32_t b, ...);
// The same with the `count` insert words given; and a message of the core's own string table
// (caption and text ids) with its one text insert.
int32_t ShowCoreMessage(uint32_t instance, const char* caption, const char* text, int32_t a,
                        int32_t b, const uint32_t* inserts, size_t count);
int32_t ShowCoreMessage(uint32_t captionId, uint32_t textId, int32_t a, int32_t b,
                        const char* insert);

// The number of the core's modal dialogs open now (nested ones count each).
int32_t DialogModeDepth();

// The deferred set-up finds the text sink; `Deinit` releases the dialog look, the sink's
// library and every interface window.
void PrepareUiSink();
void ReleaseUserInterface();

}  // namespace nscx
