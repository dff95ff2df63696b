// The test driver: finding by the layer's window tags, input as posted window messages,
// sync markers through the program thread's message-only window, message box handling.
#include "forms_driver.h"

#include <atomic>

#include "control.h"
#include "message_loop.h"
#include "text_1252.h"
#include "window_tags.h"

namespace rgw::forms::driver {

namespace {

// Upper bound of every wait, so that a broken program fails the test instead of hanging it.
constexpr DWORD kWaitLimitMs = 30000;
// Limit for one sent message. A program thread that does not answer in this time makes Send fail
// instead of blocking the test.
constexpr UINT kSendTimeoutMs = 5000;

DWORD ProcessOf(HWND hwnd) {
  DWORD pid = 0;
  GetWindowThreadProcessId(hwnd, &pid);
  return pid;
}

std::wstring ClassOf(HWND hwnd) {
  wchar_t buf[64] = {};
  GetClassNameW(hwnd, buf, 64);
  return buf;
}

// Success and reply are kept apart because 0 is a valid reply to many messages. On failure *result
// is left untouched, which SendValue relies on for its fallback.
bool Send(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, LRESULT* result = nullptr) {
  DWORD_PTR r = 0;
  if (!SendMessageTimeoutW(hwnd, msg, wp, lp, SMTO_NORMAL, kSendTimeoutMs, &r)) return false;
  if (result) *result = static_cast<LRESULT>(r);
  return true;
}

LRESULT SendValue(HWND hwnd, UINT msg, WPARAM wp = 0, LPARAM lp = 0, LRESULT fallback = 0) {
  LRESULT r = fallback;
  Send(hwnd, msg, wp, lp, &r);
  return r;
}

// Sends WM_GETTEXT itself because GetWindowTextW does not fetch the text of a control in another
// process. An empty text, a timeout and a failed call all give an empty string.
std::string TextOf(HWND hwnd) {
  LRESULT n = SendValue(hwnd, WM_GETTEXTLENGTH);
  if (n <= 0) return {};
  std::wstring text(static_cast<size_t>(n) + 1, L'\0');
  LRESULT got = 0;
  if (!Send(hwnd, WM_GETTEXT, static_cast<WPARAM>(n + 1), reinterpret_cast<LPARAM>(text.data()), &got)) return {};
  text.resize(static_cast<size_t>(got));
  return Narrow1252(text);
}

// Message-only windows are not listed by EnumWindows, so this walks the children of HWND_MESSAGE,
// passing the last hit as the starting point for the next. Other threads may own windows of the
// same class, hence the thread test.
HWND ThreadWindowOf(DWORD threadId) {
  HWND w = nullptr;
  while ((w = FindWindowExW(HWND_MESSAGE, w, tags::kThreadWindowClass, nullptr)) != nullptr)
    if (GetWindowThreadProcessId(w, nullptr) == threadId) return w;
  return nullptr;
}

ControlKind KindOf(HWND hwnd) { return static_cast<ControlKind>(tags::Kind(hwnd)); }

// Chooses between LB_ and CB_ messages in the list readers; whatever is not a list box is
// addressed as a combo box.
bool IsListKind(HWND hwnd) { return tags::Kind(hwnd) == static_cast<int>(ControlKind::ListBox); }

// Recognises the icon by comparing handles: LoadIconW returns a shared handle for a predefined
// icon, so there is nothing to destroy. Without a match the result is 0.
UINT IconOf(HWND icon) {
  auto h = reinterpret_cast<HICON>(SendValue(icon, STM_GETICON));
  if (!h) return 0;
  struct { LPCWSTR id; UINT flag; } const icons[] = {
      {reinterpret_cast<LPCWSTR>(IDI_HAND), MB_ICONSTOP},
      {reinterpret_cast<LPCWSTR>(IDI_QUESTION), MB_ICONQUESTION},
      {reinterpret_cast<LPCWSTR>(IDI_EXCLAMATION), MB_ICONEXCLAMATION},
      {reinterpret_cast<LPCWSTR>(IDI_ASTERISK), MB_ICONINFORMATION}};
  for (const auto& i : icons)
    if (LoadIconW(nullptr, i.id) == h) return i.flag;
  return 0;
}

}  // namespace

// The process id narrows only the searches for forms and message boxes. The other methods act on
// whatever window handle they are given.
Driver::Driver(DWORD processId) : pid_(processId) {}

HWND Driver::FindForm(std::string_view name) const {
  struct Search {
    DWORD pid;
    std::string_view name;
    HWND found = nullptr;
  } s{pid_, name};
  // The callback cannot capture, so the search travels through LPARAM. Returning FALSE stops at
  // the first match and makes EnumWindows itself return FALSE, which is why its result is not
  // tested. Visibility is not checked, so hidden forms are found too.
  EnumWindows(
      [](HWND hwnd, LPARAM lp) WINAPI -> BOOL {
        auto* s = reinterpret_cast<Search*>(lp);
        if (ProcessOf(hwnd) != s->pid || ClassOf(hwnd) != tags::kFormClass) return TRUE;
        if (tags::Name(hwnd) != s->name) return TRUE;
        s->found = hwnd;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&s));
  return s.found;
}

HWND Driver::FindControl(HWND form, std::string_view name, int index) const {
  if (!form) return nullptr;
  struct Search {
    std::string_view name;
    int index;
    HWND found = nullptr;
  } s{name, index};
  // EnumChildWindows also descends into nested windows, so a control inside a frame is found
  // directly from its form.
  EnumChildWindows(
      form,
      [](HWND hwnd, LPARAM lp) WINAPI -> BOOL {
        auto* s = reinterpret_cast<Search*>(lp);
        if (tags::Index(hwnd) != s->index || tags::Name(hwnd) != s->name) return TRUE;
        s->found = hwnd;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&s));
  return s.found;
}

HWND Driver::Find(std::string_view form, std::string_view name, int index) const {
  // A form that is not found passes through as nullptr, and the acting methods then return false,
  // so callers can chain without checking in between.
  return FindControl(FindForm(form), name, index);
}

bool Driver::Usable(HWND window) const {
  if (!window || !IsWindow(window) || !IsWindowVisible(window)) return false;
  // IsWindowVisible already covers the parents, but IsWindowEnabled looks at one window only. The
  // walk up to the root therefore rejects a control whose frame or form is disabled, as a form is
  // while a modal box it owns is open.
  for (HWND w = window; w; w = GetAncestor(w, GA_PARENT)) {
    if (!IsWindowEnabled(w)) return false;
    if (w == GetAncestor(window, GA_ROOT)) break;
  }
  return true;
}

// Posts a numbered marker to the message-only window of the target's thread and polls until that
// window reports the number. Posted messages of one thread are taken in order, so the marker is
// handled after the input posted before it. A modal loop dispatches it too, so a handler that
// opened a message box does not block the wait.
bool Driver::Sync(HWND window) {
  static const UINT sync = tags::Message(tags::kMsgSync);
  static const UINT query = tags::Message(tags::kMsgSyncQuery);
  static std::atomic<unsigned> counter{0};
  DWORD thread = GetWindowThreadProcessId(window, nullptr);
  // No thread means that the window is already destroyed, the normal outcome after closing a form
  // or answering a box, so it counts as handled.
  if (thread == 0) return true;
  // Waiting here for its own queue would never end, so the queue is pumped instead.
  if (thread == GetCurrentThreadId()) {  // driven from the program's own thread
    DoEvents();
    return true;
  }
  HWND tw = ThreadWindowOf(thread);
  if (!tw) return true;
  // The process id fills the top 12 bits and a counter the low 20, to keep markers of different
  // driver processes apart: process 0x1234 with counter 1 gives 0x23400001.
  auto seq = static_cast<WPARAM>(((GetCurrentProcessId() & 0xFFF) << 20) | (++counter & 0xFFFFF));
  if (!PostMessageW(tw, sync, seq, 0)) return true;
  DWORD start = GetTickCount();
  // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 is 32 ms.
  while (GetTickCount() - start < kWaitLimitMs) {
    DWORD_PTR r = 0;
    // A query that times out while the window still exists is simply tried again until the overall
    // limit.
    if (SendMessageTimeoutW(tw, query, 0, 0, SMTO_NORMAL, 1000, &r)) {
      if (r == seq) return true;
    } else if (!IsWindow(tw)) {
      return true;
    }
    Sleep(1);
  }
  return false;
}

bool Driver::PostAndSync(HWND target, UINT msg, WPARAM wp, LPARAM lp) {
  if (!PostMessageW(target, msg, wp, lp)) return false;
  return Sync(target);
}

bool Driver::Click(HWND window) {
  if (!Usable(window)) return false;
  int kind = tags::Kind(window);
  bool isButton = kind == static_cast<int>(ControlKind::CommandButton) ||
                  kind == static_cast<int>(ControlKind::CheckBox) ||
                  kind == static_cast<int>(ControlKind::OptionButton);
  // BM_CLICK makes the button go through press and release itself and notify its parent. It is
  // posted because a sent one would not return while the handler shows a modal box.
  if (isButton) return PostAndSync(window, BM_CLICK, 0, 0);
  PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(1, 1));
  return PostAndSync(window, WM_LBUTTONUP, 0, MAKELPARAM(1, 1));
}

bool Driver::ClickListRow(HWND list, int row) {
  if (!Usable(list) || row < 0 || row >= ListCount(list)) return false;
  LRESULT height = SendValue(list, LB_GETITEMHEIGHT, 0, 0, 1);
  RECT client;
  GetClientRect(list, &client);
  LRESULT top = SendValue(list, LB_GETTOPINDEX);
  // Counts whole rows only, and at least one: a client height of 100 with rows of 16 gives 6, so a
  // row cut off at the bottom is scrolled into view first.
  int visibleRows = height > 0 ? std::max<int>(1, (client.bottom - client.top) / static_cast<int>(height)) : 1;
  if (row < top || row >= top + visibleRows) {  // scroll it into view as the user would
    PostMessageW(list, LB_SETTOPINDEX, static_cast<WPARAM>(row), 0);
    Sync(list);
    // Read again because the list limits the top index near its end, so the wanted row need not
    // become the first one.
    top = SendValue(list, LB_GETTOPINDEX);
  }
  // Aims at the middle of the row: with top row 3 and a height of 16, row 5 is clicked at y = 40.
  int y = static_cast<int>((row - top) * height + height / 2);
  PostMessageW(list, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, y));
  return PostAndSync(list, WM_LBUTTONUP, 0, MAKELPARAM(4, y));
}

bool Driver::SelectComboRow(HWND combo, int row) {
  if (!Usable(combo)) return false;
  // What the drop-down list does when the user picks a row: select it, tell the parent.
  PostMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(row), 0);
  // CB_SETCURSEL sends no CBN_SELCHANGE of its own. The notification is posted after the selection
  // so that the handler already reads the new row.
  return PostAndSync(GetParent(combo), WM_COMMAND,
                     MAKEWPARAM(GetDlgCtrlID(combo), CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
}

bool Driver::ClickMenu(HWND form, std::string_view item) {
  static const UINT menuId = tags::Message(tags::kMsgMenuId);
  if (!Usable(form)) return false;
  // A string pointer would mean nothing in another process, so the item name travels as a global
  // atom. The query is sent, not posted, so the atom can be deleted once it returns.
  ATOM atom = tags::AddNameAtom(item);
  LRESULT id = SendValue(form, menuId, atom, 0);
  GlobalDeleteAtom(atom);
  if (id == 0) return false;
  // A high word and lParam of 0 mark the command as coming from a menu.
  return PostAndSync(form, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), 0), 0);
}

bool Driver::Scroll(HWND bar, int code) {
  if (!Usable(bar)) return false;
  UINT msg = (GetWindowLongW(bar, GWL_STYLE) & SBS_VERT) ? WM_VSCROLL : WM_HSCROLL;
  HWND parent = GetParent(bar);
  // A scroll bar control reports to its parent with its own handle in lParam, so the messages go
  // there and not to the bar. SB_ENDSCROLL closes the action as releasing the mouse does.
  PostMessageW(parent, msg, MAKEWPARAM(code, 0), reinterpret_cast<LPARAM>(bar));
  return PostAndSync(parent, msg, MAKEWPARAM(SB_ENDSCROLL, 0), reinterpret_cast<LPARAM>(bar));
}

bool Driver::ScrollTo(HWND bar, int value) {
  if (!Usable(bar)) return false;
  UINT msg = (GetWindowLongW(bar, GWL_STYLE) & SBS_VERT) ? WM_VSCROLL : WM_HSCROLL;
  HWND parent = GetParent(bar);
  // The position has only the 16-bit high word of wParam to travel in: 300 goes as 0x012C and -5
  // as 0xFFFB.
  auto pos = static_cast<WORD>(static_cast<short>(value));
  PostMessageW(parent, msg, MAKEWPARAM(SB_THUMBTRACK, pos), reinterpret_cast<LPARAM>(bar));
  PostMessageW(parent, msg, MAKEWPARAM(SB_THUMBPOSITION, pos), reinterpret_cast<LPARAM>(bar));
  return PostAndSync(parent, msg, MAKEWPARAM(SB_ENDSCROLL, 0), reinterpret_cast<LPARAM>(bar));
}

bool Driver::TypeText(HWND window, std::string_view text) {
  if (!Usable(window)) return false;
  for (char c : text) {
    std::wstring w = Widen1252(std::string(1, c));
    PostMessageW(window, WM_CHAR, w[0], 1);
  }
  return Sync(window);
}

bool Driver::SetText(HWND edit, std::string_view text) {
  if (!Usable(edit)) return false;
  PostMessageW(edit, EM_SETSEL, 0, -1);
  // Typing replaces the selected text, but an empty text types nothing, so a backspace deletes the
  // selection instead.
  if (text.empty()) PostMessageW(edit, WM_CHAR, VK_BACK, 1);
  return TypeText(edit, text);
}

bool Driver::KeyDown(HWND window, int virtualKey, int shift) {
  if (!window || !IsWindow(window)) return false;
  DWORD uiThread = GetWindowThreadProcessId(window, nullptr);
  bool attached = false;
  BYTE saved[256] = {};
  if (shift) {
    // Modifier keys held: shared key state with the program's thread.
    attached = uiThread != GetCurrentThreadId() && AttachThreadInput(GetCurrentThreadId(), uiThread, TRUE);
    // Saved so that the modifiers can be taken back below; that must wait until PostAndSync
    // returns, because the program looks at the key state while it handles the key.
    GetKeyboardState(saved);
    BYTE state[256];
    std::copy(std::begin(saved), std::end(saved), state);
    // 0x80 is the bit that marks a key as down.
    if (shift & 1) state[VK_SHIFT] = 0x80;
    if (shift & 2) state[VK_CONTROL] = 0x80;
    if (shift & 4) state[VK_MENU] = 0x80;
    SetKeyboardState(state);
  }
  // Windows delivers F10 and keys pressed with Alt as WM_SYSKEY messages.
  bool system = virtualKey == VK_F10 || (shift & 4);
  // Bit 0 is a repeat count of 1, the scan code starts at bit 16 and bit 29 says Alt is down. The
  // release adds bits 30 and 31: F5, scan code 0x3F, goes down as 0x003F0001 and up as 0xC03F0001.
  LPARAM down = 1 | (static_cast<LPARAM>(MapVirtualKeyW(static_cast<UINT>(virtualKey), 0)) << 16) |
                ((shift & 4) ? (1 << 29) : 0);
  LPARAM up = down | (1 << 30) | (1u << 31);
  PostMessageW(window, system ? WM_SYSKEYDOWN : WM_KEYDOWN, static_cast<WPARAM>(virtualKey), down);
  bool ok = PostAndSync(window, system ? WM_SYSKEYUP : WM_KEYUP, static_cast<WPARAM>(virtualKey), up);
  if (shift) {
    SetKeyboardState(saved);
    if (attached) AttachThreadInput(GetCurrentThreadId(), uiThread, FALSE);
  }
  return ok;
}

bool Driver::Close(HWND form) {
  if (!form || !IsWindow(form)) return false;
  // True means that the request was handled, not that the form is gone: a program may decline
  // WM_CLOSE.
  return PostAndSync(form, WM_CLOSE, 0, 0);
}

std::string Driver::Caption(HWND window) const { return window ? TextOf(window) : std::string(); }
bool Driver::Enabled(HWND window) const { return window && IsWindowEnabled(window); }
bool Driver::Visible(HWND window) const {
  // Tests the window's own style bit, so a control in a hidden frame is still Visible but not
  // Shown.
  return window && (GetWindowLongW(window, GWL_STYLE) & WS_VISIBLE);
}
bool Driver::Shown(HWND window) const { return window && IsWindowVisible(window); }

int Driver::Value(HWND window) const {
  if (!window) return 0;
  switch (KindOf(window)) {
    case ControlKind::CheckBox:
    case ControlKind::OptionButton:
      return static_cast<int>(SendValue(window, BM_GETCHECK));
    case ControlKind::HScrollBar:
    case ControlKind::VScrollBar:
      return static_cast<int>(SendValue(window, SBM_GETPOS));
    default:
      return 0;
  }
}

int Driver::ListCount(HWND list) const {
  if (!list) return 0;
  return static_cast<int>(SendValue(list, IsListKind(list) ? LB_GETCOUNT : CB_GETCOUNT));
}

std::string Driver::ListText(HWND list, int row) const {
  if (!list) return {};
  bool lb = IsListKind(list);
  // The fallback of -1 makes a timeout look like the error for a bad row, and both give an empty
  // string.
  LRESULT n = SendValue(list, lb ? LB_GETTEXTLEN : CB_GETLBTEXTLEN, static_cast<WPARAM>(row), 0, -1);
  if (n <= 0) return {};
  std::wstring text(static_cast<size_t>(n) + 1, L'\0');
  LRESULT got = 0;
  Send(list, lb ? LB_GETTEXT : CB_GETLBTEXT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(text.data()), &got);
  text.resize(static_cast<size_t>(std::max<LRESULT>(got, 0)));
  return Narrow1252(text);
}

bool Driver::ListSelected(HWND list, int row) const {
  // LB_GETSEL answers -1 for a bad row, so a plain test for non-zero would report it as selected.
  return list && SendValue(list, LB_GETSEL, static_cast<WPARAM>(row), 0) > 0;
}

int Driver::ListIndex(HWND list) const {
  if (!list) return -1;
  if (!IsListKind(list)) return static_cast<int>(SendValue(list, CB_GETCURSEL, 0, 0, -1));
  // A multi-select list has no single current row, so its caret row is reported, the same rule as
  // in Control::ListIndex.
  if (GetWindowLongW(list, GWL_STYLE) & LBS_MULTIPLESEL)
    return static_cast<int>(SendValue(list, LB_GETCARETINDEX, 0, 0, -1));
  return static_cast<int>(SendValue(list, LB_GETCURSEL, 0, 0, -1));
}

COLORREF Driver::BackColor(HWND window) const { return tags::BackColor(window); }
COLORREF Driver::ForeColor(HWND window) const { return tags::ForeColor(window); }
bool Driver::Bold(HWND window) const { return tags::Bold(window); }

std::optional<MessageBoxInfo> Driver::CurrentMessageBox() const {
  struct Search {
    DWORD pid;
    HWND found = nullptr;
  } s{pid_};
  EnumWindows(
      [](HWND hwnd, LPARAM lp) WINAPI -> BOOL {
        auto* s = reinterpret_cast<Search*>(lp);
        // #32770 is the system's dialog class, so another visible dialog of the process built on
        // it matches as well.
        if (ProcessOf(hwnd) != s->pid || !IsWindowVisible(hwnd) || ClassOf(hwnd) != L"#32770") return TRUE;
        s->found = hwnd;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&s));
  if (!s.found) return std::nullopt;
  MessageBoxInfo info;
  info.hwnd = s.found;
  info.title = TextOf(s.found);
  for (HWND child = GetWindow(s.found, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    if (!(GetWindowLongW(child, GWL_STYLE) & WS_VISIBLE)) continue;
    std::wstring cls = ClassOf(child);
    if (lstrcmpiW(cls.c_str(), L"Button") == 0) {
      info.buttons.push_back(GetDlgCtrlID(child));
    } else if (lstrcmpiW(cls.c_str(), L"Static") == 0) {
      if ((GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) {
        info.icon = IconOf(child);
      } else {
        std::string text = TextOf(child);
        // The longest static text is taken as the message; on equal length the first one stays.
        if (text.size() > info.text.size()) info.text = text;
      }
    }
  }
  return info;
}

std::optional<MessageBoxInfo> Driver::WaitMessageBox() {
  DWORD start = GetTickCount();
  while (GetTickCount() - start < kWaitLimitMs) {
    if (auto box = CurrentMessageBox()) return box;
    Sleep(2);
  }
  return std::nullopt;
}

bool Driver::AnswerMessageBox(const MessageBoxInfo& box, int buttonId) {
  HWND button = GetDlgItem(box.hwnd, buttonId);
  // A button the box does not have is refused before anything is posted. Once the answer has
  // closed the box, Sync finds its window gone and reports success.
  if (!button || !IsWindow(box.hwnd)) return false;
  return PostAndSync(box.hwnd, WM_COMMAND, MAKEWPARAM(buttonId, BN_CLICKED), reinterpret_cast<LPARAM>(button));
}

}  // namespace rgw::forms::driver
