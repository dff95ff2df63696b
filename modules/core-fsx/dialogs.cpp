// Modal dialogs, the dialog look and the message box of the FSX core.
//
// Dialog mode: while the outermost of the core's modal dialogs is open, SimConnect's system
// state "DialogMode" is 1, so that the simulator leaves the keyboard and mouse to the dialog.
// The dialog look objects are made on first use and live until `ReleaseUserInterface`.
//
// The message box has no window of its own: its text goes to the user-interface text sink, the
// export "NeskUiTextSink" (text, a, b) -> i32 of the outside library bin\NeskUiX.dll, loaded at
// the deferred set-up. Without a sink the text goes to the log (level 1) and the result is 0.
// The text takes its numbered inserts as core/message_format.h says: the core's own messages
// give their inserts counted; a module's variable argument list carries no count.
#include "dialogs.h"

#include <cstdarg>

#include "core/message_format.h"
#include "core/ui_text.h"
#include "core_log.h"
#include "core_resources.h"
#include "core_state.h"
#include "interface_windows.h"
#include "sim_bindings.h"

namespace nscx {
namespace {

// Runs the core's modal dialogs, gives them a common look and turns message box calls into text
// for a sink routine or the log. `RunModalDialog` blocks until its dialog ends; meanwhile the
// dialog procedure lays the dialog out with `SetDialogLayout` and answers colour messages through
// `DialogColorAnswer`. The font, bitmap and brushes are file-level handles shared by every dialog,
// so a dialog borrows them and must not delete them. `PrepareUiSink` needs `Core.RootPath` filled
// in, and until it succeeds `ShowMessageBox` writes to the log.
constexpr char kDialogModeState[] = "DialogMode";
constexpr char kUiSinkLibrary[] = "bin\\NeskUiX.dll";
constexpr char kUiSinkExport[] = "NeskUiTextSink";
using UiTextSink = int32_t(__stdcall*)(const char* text, int32_t a, int32_t b);

// The dialog look.
constexpr COLORREF kTitleColour = RGB(22, 53, 132);
constexpr COLORREF kBodyColour = RGB(231, 239, 248);
// A COLORREF holds its bytes as 0x00BBGGRR, so RGB(22, 53, 132), in hex 16, 35, 84, reads back as
// 0x843516.
static_assert(kTitleColour == 0x843516 && kBodyColour == 0xF8EFE7);
constexpr COLORREF kWhite = 0xFFFFFF;
constexpr COLORREF kBlack = 0x000000;
constexpr int kLogoWidth = 42;
constexpr int kLogoHeight = 52;
// Two lines of 26 fill the logo's height of 52.
constexpr int kTitleLineHeight = 26;
constexpr uint32_t kMirrored = 1;

int32_t dialogModeDepth = 0;
HFONT titleFont = nullptr;
HBITMAP logo = nullptr;
HBRUSH titleBrush = nullptr;
HBRUSH bodyBrush = nullptr;
HMODULE uiSinkLibrary = nullptr;
// Points into `uiSinkLibrary`, so it may be non-null only while that library is loaded.
UiTextSink uiSink = nullptr;

void SetDialogMode(uint32_t on) {
  sim::SimConnectSetSystemState(Core.SimConnect, kDialogModeState, on);
}

HFONT TitleFont() {
  if (!titleFont)
    titleFont = CreateFontA(22, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, ANSI_CHARSET,
                            OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY,
                            FF_SWISS | DEFAULT_PITCH, "Trebuchet MS");
  return titleFont;
}

// Takes the handle by reference to null it, so a second release does nothing and the next use
// makes the object again.
template <class T>
void DeleteGdiObject(T& object) {
  if (object) DeleteObject(object);
  object = nullptr;
}

}  // namespace

int32_t DialogModeDepth() { return dialogModeDepth; }

int32_t __stdcall RunModalDialog(HINSTANCE instance, uint32_t templateId, DLGPROC procedure) {
  // Only the outermost dialog switches the mode: a nested one takes the depth from 1 to 2 and back
  // to 1, which leaves it on. It must be set before DialogBoxParamA, which returns only after the
  // dialog has ended.
  if (dialogModeDepth == 0) SetDialogMode(1);
  ++dialogModeDepth;
  const INT_PTR result =
      DialogBoxParamA(instance, MAKEINTRESOURCEA(templateId & 0xFFFF), Core.MainWindow,
                      procedure ? procedure : &DefaultDialogProc, 0);
  // Also reached when the dialog could not be made (result -1), so a failure does not leave the
  // mode on.
  --dialogModeDepth;
  if (dialogModeDepth <= 0) {
    dialogModeDepth = 0;
    SetDialogMode(0);
  }
  return static_cast<int32_t>(result);
}

INT_PTR DialogColorAnswer(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_CTLCOLORDLG && message != WM_CTLCOLORSTATIC) return FALSE;
  // The colour messages are an exception among dialog messages: the brush itself is the
  // procedure's return value. For WM_CTLCOLORDLG lParam is the dialog, which matches no title
  // control and so gets the body colours.
  return reinterpret_cast<INT_PTR>(
      SetDialogColors(dialog, reinterpret_cast<HWND>(lParam), reinterpret_cast<HDC>(wParam)));
}

INT_PTR CALLBACK DefaultDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      SetDialogLayout(dialog, 0, 0);
      return TRUE;
    case WM_COMMAND: {
      const WORD id = LOWORD(wParam);
      // IDOK to IDNO are 1 to 7, the standard button ids; the id becomes the result of
      // `RunModalDialog`.
      if (id >= IDOK && id <= IDNO) {
        EndDialog(dialog, id);
        return TRUE;
      }
      return FALSE;
    }
    default:
      return DialogColorAnswer(dialog, message, wParam, lParam);
  }
}

int32_t __stdcall SetDialogLayout(HWND dialog, uint32_t, uint32_t flags) {
  if (!dialog) return 0;
  HFONT font = TitleFont();
  const bool mirrored = (flags & kMirrored) != 0;
  RECT client = {};
  GetClientRect(dialog, &client);
  if (HWND title = GetDlgItem(dialog, IDC_TITLE)) {
    HWND subtitle = GetDlgItem(dialog, IDC_SUBTITLE);
    RECT line = {};
    GetWindowRect(title, &line);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&line), 2);
    // The title gives way to the logo and keeps its other edge. In a client area 400 wide, a title
    // from 10 to 390 becomes 42 to 390, or 10 to 358 when mirrored.
    const int left = mirrored ? line.left : client.left + kLogoWidth;
    const int right = mirrored ? client.right - kLogoWidth : line.right;
    MoveWindow(title, left, 0, right - left, subtitle ? kTitleLineHeight : kLogoHeight, FALSE);
    SendMessageA(title, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    if (subtitle) {
      MoveWindow(subtitle, left, kTitleLineHeight, right - left, kTitleLineHeight, FALSE);
      SendMessageA(subtitle, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    }
  }
  if (HWND picture = GetDlgItem(dialog, IDC_LOGO)) {
    if (!logo)
      logo = static_cast<HBITMAP>(LoadImageA(Core.Instance, MAKEINTRESOURCEA(IDB_LOGO),
                                             IMAGE_BITMAP, 0, 0, LR_DEFAULTCOLOR));
    // A missing logo still counts as success, since the titles are already placed; the next call
    // tries to load it again.
    if (!logo) return 1;
    MoveWindow(picture, mirrored ? client.right - kLogoWidth : 0, 0, kLogoWidth, kLogoHeight,
               FALSE);
    SendMessageA(picture, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(logo));
  }
  return 1;
}

HBRUSH __stdcall SetDialogColors(HWND dialog, HWND control, HDC dc) {
  // The system does not free a brush returned for a colour message, so one made per message would
  // leak.
  if (!titleBrush) titleBrush = CreateSolidBrush(kTitleColour);
  if (!bodyBrush) bodyBrush = CreateSolidBrush(kBodyColour);
  const bool titleLine = control && dialog && (control == GetDlgItem(dialog, IDC_TITLE) ||
                                               control == GetDlgItem(dialog, IDC_SUBTITLE));
  SetBkColor(dc, titleLine ? kTitleColour : kBodyColour);
  SetTextColor(dc, titleLine ? kWhite : kBlack);
  return titleLine ? titleBrush : bodyBrush;
}

int32_t ShowCoreMessage(uint32_t instance, const char* caption, const char* text, int32_t a,
                        int32_t b, const uint32_t* inserts, size_t count) {
  char message[rgw::coreui::kUiMessageSize];
  if (!rgw::coreui::ComposeUiMessage(reinterpret_cast<HINSTANCE>(static_cast<uintptr_t>(instance)),
                                     caption, text, inserts, count, message))
    return 2;
  if (uiSink) return uiSink(message, a, b);
  Log(kLogError, message);
  return 0;
}

int32_t ShowCoreMessage(uint32_t captionId, uint32_t textId, int32_t a, int32_t b,
                        const char* insert) {
  const uint32_t words[] = {sim::Word(insert)};
  return ShowCoreMessage(sim::Word(Core.Instance), MAKEINTRESOURCEA(captionId),
                         MAKEINTRESOURCEA(textId), a, b, words, 1);
}

int32_t __cdecl ShowMessageBox(uint32_t instance, const char* caption, const char* text,
                               int32_t a, int32_t b, ...) {
  va_list inserts;
  va_start(inserts, b);
  uint32_t words[rgw::coreui::kMaxInserts] = {};
  const size_t count = rgw::coreui::CopyInsertWords(inserts, words);
  va_end(inserts);
  return ShowCoreMessage(instance, caption, text, a, b, words, count);
}

void PrepareUiSink() {
  if (uiSinkLibrary) return;
  char path[kMaxRootLength + sizeof kUiSinkLibrary];
  RootName(kUiSinkLibrary, path);
  uiSinkLibrary = LoadLibraryA(path);
  if (!uiSinkLibrary) return;
  uiSink = reinterpret_cast<UiTextSink>(
      reinterpret_cast<void*>(GetProcAddress(uiSinkLibrary, kUiSinkExport)));
  if (!uiSink) {
    FreeLibrary(uiSinkLibrary);
    uiSinkLibrary = nullptr;
  }
}

void ReleaseUserInterface() {
  DeleteGdiObject(logo);
  DeleteGdiObject(titleBrush);
  DeleteGdiObject(bodyBrush);
  DeleteGdiObject(titleFont);
  // Cleared before the library is freed, so that a later message goes to the log instead of into
  // unloaded code.
  uiSink = nullptr;
  if (uiSinkLibrary) FreeLibrary(uiSinkLibrary);
  uiSinkLibrary = nullptr;
  ReleaseInterfaceWindows();
  Log(kLogInfo, "UI system de-inited");
}

}  // namespace nscx
