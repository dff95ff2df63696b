// MsgBox over MessageBoxW.
#include "message_box.h"

#include "message_loop.h"
#include "text_1252.h"

namespace rgw::forms {

// Shows a system message box owned by the thread's active window, with sync markers answered while
// it is open.
int MsgBox(std::string_view text, UINT flags, std::string_view title) {
  HWND owner = GetActiveWindow();
  ModalScope modalLoop;
  return MessageBoxW(owner, Widen1252(text).c_str(), Widen1252(title).c_str(), flags | MB_SETFOREGROUND);
}

}  // namespace rgw::forms
