// Modal dialogs over the simulator's main window, and NeskCore's own message box (dialog 103)
// with its six button sets. One box is shown at a time: its texts live in this file's state
// while it runs. The message text is never a format: its insert replaces the first "%s".
#include "dialogs.h"

#include <cstring>

#include "core/message_format.h"
#include "core_module.h"
#include "core_resources.h"

namespace neskcore {
namespace {

// Runs modal dialogs owned by the core's main window and builds a configurable message box on top
// of them. ShowMessageBox lays caption and text out in one static buffer, stores pointers to both
// along with the type, and calls RunModalDialog. MessageBoxProc reads that state at WM_INITDIALOG,
// so it must be complete before the dialog starts. The pressed button's id travels back through
// EndDialog as the result.
constexpr int kBoxBufferSize = 1024;
constexpr int kLabelSize = 31;  // at most 30 characters

struct ButtonSet {
  int left, middle, right;  // control ids to give the three positions; 0 = hidden
};
constexpr ButtonSet kButtonSets[] = {
    {0, IDOK, 0},             // 0: OK
    {IDOK, 0, IDCANCEL},      // 1: OK, Cancel
    {IDABORT, IDRETRY, IDIGNORE},  // 2
    {IDYES, IDNO, IDCANCEL},  // 3
    {IDYES, 0, IDNO},         // 4
    {IDRETRY, 0, IDCANCEL},   // 5
};

int LabelId(int buttonId) {
  switch (buttonId) {
    case IDOK: return IDS_BUTTON_OK;
    case IDCANCEL: return IDS_BUTTON_CANCEL;
    case IDABORT: return IDS_BUTTON_ABORT;
    case IDRETRY: return IDS_BUTTON_RETRY;
    case IDIGNORE: return IDS_BUTTON_IGNORE;
    case IDYES: return IDS_BUTTON_YES;
    case IDNO: return IDS_BUTTON_NO;
    default: return 0;
  }
}

// The box being shown.
char boxBuffer[kBoxBufferSize];
const char* boxCaption = "";
const char* boxText = "";
uint32_t boxType = 0;

// Finds the control by its position id, then replaces that id with the standard one, so that a
// click arrives as WM_COMMAND with, say, IDYES and can end the dialog. Afterwards the position id
// no longer finds this button. An id of 0 leaves the button as the template made it.
void SetUpButton(HWND dialog, int position, int id) {
  HWND button = GetDlgItem(dialog, position);
  if (!button || id == 0) return;
  char label[kLabelSize] = {};
  LoadStringA(CoreInstance(), LabelId(id), label, kLabelSize);
  SetWindowTextA(button, label);
  SetWindowLongPtrA(button, GWLP_ID, id);
  EnableWindow(button, TRUE);
  ShowWindow(button, SW_SHOW);
}

// IDOK to IDNO are the consecutive values 1 to 7, which cover the ids used in kButtonSets.
bool EndsDialog(WPARAM wParam) {
  const unsigned id = LOWORD(wParam);
  return id >= IDOK && id <= IDNO;
}

INT_PTR CALLBACK MessageBoxProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_INITDIALOG) {
    SetWindowTextA(dialog, boxCaption);
    HWND text = GetDlgItem(dialog, IDC_MESSAGE_TEXT);
    if (boxType & kCenteredText)
      SetWindowLongPtrA(text, GWL_STYLE, GetWindowLongPtrA(text, GWL_STYLE) | SS_CENTER);
    SetWindowTextA(text, boxText);
    // The low byte picks the set: type 0x80000004 gives centred text with Yes on the left and No
    // on the right, while 0x10 lies past the six sets and sets up no button.
    const uint32_t set = boxType & 0xFF;
    if (set < sizeof kButtonSets / sizeof kButtonSets[0]) {
      SetUpButton(dialog, IDC_MESSAGE_LEFT, kButtonSets[set].left);
      SetUpButton(dialog, IDC_MESSAGE_MIDDLE, kButtonSets[set].middle);
      SetUpButton(dialog, IDC_MESSAGE_RIGHT, kButtonSets[set].right);
    }
    return TRUE;
  }
  if (message == WM_COMMAND && EndsDialog(wParam)) {
    EndDialog(dialog, LOWORD(wParam));
    return TRUE;
  }
  return FALSE;
}

}  // namespace

INT_PTR CALLBACK DefaultDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_INITDIALOG) return TRUE;
  if (message == WM_COMMAND && EndsDialog(wParam)) {
    EndDialog(dialog, LOWORD(wParam));
    return TRUE;
  }
  return FALSE;
}

int32_t __stdcall RunModalDialog(HINSTANCE instance, uint32_t templateId, DLGPROC proc) {
  HWND owner = CoreMainWindow();
  if (owner && GetWindow(owner, GW_CHILD)) SendMessageA(owner, WM_ENTERMENULOOP, 0, 0);
  // Blocks until EndDialog is called and yields the id passed there, or -1 when the dialog cannot
  // be created.
  const INT_PTR result =
      DialogBoxParamA(instance, MAKEINTRESOURCEA(templateId & 0xFFFF), owner,
                      proc ? proc : &DefaultDialogProc, 0);
  if (owner) SendMessageA(owner, WM_EXITMENULOOP, 0, 0);
  return static_cast<int32_t>(result);
}

int32_t __stdcall ShowMessageBox(HINSTANCE instance, const char* caption, const char* text,
                                 uint32_t insert, uint32_t type) {
  // Caption first, then the text, in one buffer; every copy and the formatting are bounded.
  char* const captionAt = boxBuffer;
  // The caption leaves at least one byte for the text.
  const int captionLength = LoadTextArgument(instance, caption, captionAt, kBoxBufferSize - 1);
  const int used = (captionLength > 0 ? captionLength : 0) + 1;
  char* const textAt = boxBuffer + used;
  const int room = kBoxBufferSize - used;
  if (insert != 0) {
    char message[kBoxBufferSize];
    LoadTextArgument(instance, text, message, sizeof message);
    rgw::coreui::InsertFirstText(message, reinterpret_cast<const char*>(insert), textAt,
                                 static_cast<size_t>(room));
  } else {
    LoadTextArgument(instance, text, textAt, room);
  }
  boxCaption = captionAt;
  boxText = textAt;
  boxType = type;
  return RunModalDialog(CoreInstance(), IDD_MESSAGE, &MessageBoxProc);
}

int32_t CoreMessage(uint32_t captionId, uint32_t textId, const char* insert, uint32_t type) {
  return ShowMessageBox(CoreInstance(), MAKEINTRESOURCEA(captionId), MAKEINTRESOURCEA(textId),
                        reinterpret_cast<uintptr_t>(insert), type);
}

}  // namespace neskcore
