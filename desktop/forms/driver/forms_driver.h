// Test driver for programs built on the forms layer. It finds forms and controls by name and
// index (from the names the layer writes onto its windows), acts on them with the window
// messages a user's input produces (posted, then waited for until the program's
// user-interface thread has handled them), reads captions and states, and finds and answers
// message boxes. It works on the windows of this process or another one, headless under
// Wine's null graphics driver. Use it from a thread other than the program's
// user-interface thread (see UiThread), so that modal boxes and forms can be answered.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rgw::forms::driver {

struct MessageBoxInfo {
  HWND hwnd = nullptr;
  std::string title;
  std::string text;
  std::vector<int> buttons;  // IDOK, IDYES, IDNO, ... in window order
  UINT icon = 0;             // MB_ICONSTOP, MB_ICONQUESTION, MB_ICONEXCLAMATION, MB_ICONINFORMATION; 0 unknown
};

class Driver {
 public:
  // processId: the program whose windows are driven (default: this process).
  explicit Driver(DWORD processId = GetCurrentProcessId());

  // Finding (nullptr when there is none). A form is found while it is loaded.
  HWND FindForm(std::string_view name) const;
  HWND FindControl(HWND form, std::string_view name, int index = 0) const;
  HWND Find(std::string_view form, std::string_view name, int index = 0) const;

  // Acting. Each returns false when the control cannot take the input (missing, disabled or
  // not shown, as for a user) or the program did not get to it in time.
  bool Click(HWND window);  // buttons, check and option boxes; labels, frames, forms
  bool ClickListRow(HWND list, int row);
  bool SelectComboRow(HWND combo, int row);
  bool ClickMenu(HWND form, std::string_view item);
  bool Scroll(HWND bar, int code);   // SB_LINEUP, SB_LINEDOWN, SB_PAGEUP, SB_PAGEDOWN
  bool ScrollTo(HWND bar, int value);  // a drag of the thumb that ends at value
  bool TypeText(HWND window, std::string_view text);  // one WM_CHAR per character
  bool SetText(HWND edit, std::string_view text);     // select all, then type
  // shift: 1 Shift, 2 Ctrl, 4 Alt, held while the key goes down and up.
  bool KeyDown(HWND window, int virtualKey, int shift = 0);
  bool Close(HWND form);
  // Waits until the user-interface thread of the window has handled everything posted so far
  // (or has entered a modal loop). True also when the thread's windows are gone.
  bool Sync(HWND window);

  // Reading.
  std::string Caption(HWND window) const;
  bool Enabled(HWND window) const;   // its own state
  bool Visible(HWND window) const;   // its own visibility
  bool Shown(HWND window) const;     // visible with all its parents
  int Value(HWND window) const;      // check state or scroll position
  int ListCount(HWND list) const;
  std::string ListText(HWND list, int row) const;
  bool ListSelected(HWND list, int row) const;
  int ListIndex(HWND list) const;
  COLORREF BackColor(HWND window) const;
  COLORREF ForeColor(HWND window) const;
  bool Bold(HWND window) const;

  // Message boxes of the program: waits until one is shown (nullopt when none comes).
  std::optional<MessageBoxInfo> WaitMessageBox();
  // The message box shown now, without waiting.
  std::optional<MessageBoxInfo> CurrentMessageBox() const;
  bool AnswerMessageBox(const MessageBoxInfo& box, int buttonId);

 private:
  bool Usable(HWND window) const;
  bool PostAndSync(HWND target, UINT msg, WPARAM wp, LPARAM lp);

  DWORD pid_;
};

}  // namespace rgw::forms::driver
