// Controls as child windows: creation from the design values, properties, the events that
// Windows notifications and code changes raise, and key events through a subclass procedure.
#include "control.h"

#include <commctrl.h>

#include <algorithm>

#include "control_drawing.h"
#include "form.h"
#include "text_1252.h"
#include "twips.h"
#include "window_tags.h"

namespace rgw::forms {

namespace {

// Turns design values into child windows and keeps their state in step with Windows in both
// directions. Property setters store the value first and touch the window only if it exists, so
// Create can apply what was set earlier, and OnDestroyed carries the caption back when the window
// goes. User actions arrive through ControlProc, OnCommand and OnScroll; value changes among them
// go through SetValue, the same path as code, which raises the event. List rows live only in the
// window, while selection_ remembers the last reported state of multi-select rows so that
// differences can be turned into ItemCheck events.
constexpr wchar_t kPropControl[] = L"RGW.Control";  // Control* (this process only)
constexpr UINT_PTR kSubclassId = 0x5247;

bool IsList(ControlKind k) { return k == ControlKind::ListBox || k == ControlKind::ComboBox; }
bool IsScroll(ControlKind k) { return k == ControlKind::HScrollBar || k == ControlKind::VScrollBar; }

// The buffer has one extra place for the terminating null, and the string is then cut to the count
// really copied, because the length Windows reports beforehand may be larger than the text.
std::wstring WindowText(HWND hwnd) {
  int n = GetWindowTextLengthW(hwnd);
  std::wstring text(static_cast<size_t>(n) + 1, L'\0');
  n = GetWindowTextW(hwnd, text.data(), n + 1);
  text.resize(static_cast<size_t>(std::max(n, 0)));
  return text;
}

LRESULT CALLBACK ControlProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR ref) {
  auto* ctl = reinterpret_cast<Control*>(ref);
  switch (msg) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      // F10 arrives as a system key; the programs see it as an ordinary KeyDown.
      if (msg == WM_KEYDOWN || wp == VK_F10) {
        // The handler's answer replaces the key: 0 swallows it, another code goes on to the
        // control in its place. For F10 the message ends here whatever the answer, as passing it
        // on would activate the window's menu.
        int key = ctl->Owner().FireKeyDown(ctl, static_cast<int>(wp), CurrentShiftState());
        if (key == 0 || msg == WM_SYSKEYDOWN) return 0;
        wp = static_cast<WPARAM>(key);
      }
      break;
    case WM_SYSKEYUP:
      // F10 belongs to the program's KeyDown; it does not open the window's menu.
      if (wp == VK_F10) return 0;
      break;
    case WM_CHAR: {
      std::string ch = Narrow1252(std::wstring(1, static_cast<wchar_t>(wp)));
      int ascii = static_cast<unsigned char>(ch[0]);
      int result = ctl->Owner().FireKeyPress(ctl, ascii);
      if (result == 0) return 0;
      // Only a changed answer is converted back. An unchanged one leaves wp as typed, so the
      // character does not pass through the code page a second time.
      if (result != ascii) wp = Widen1252(std::string(1, static_cast<char>(result)))[0];
      break;
    }
    case WM_NCDESTROY:
      RemoveWindowSubclass(hwnd, ControlProc, kSubclassId);
      RemovePropW(hwnd, kPropControl);
      tags::ClearTags(hwnd);
      // OnDestroyed reads the window text, so it must run before DefSubclassProc hands this last
      // message to the control's own class, which releases its data there.
      ctl->OnDestroyed();
      break;
  }
  return DefSubclassProc(hwnd, msg, wp, lp);
}

}  // namespace

Control* Control::FromWindow(HWND hwnd) {
  return hwnd ? static_cast<Control*>(GetPropW(hwnd, kPropControl)) : nullptr;
}

// Makes no window. The object holds the design values until Create is called, and setters used in
// between are stored for it.
Control::Control(Form& form, Control* frame, ControlKind kind, std::string name, int index, int id,
                 Bounds bounds, std::string caption, ControlOptions options)
    : form_(form), frame_(frame), kind_(kind), name_(std::move(name)), index_(index), id_(id),
      bounds_(bounds), caption_(std::move(caption)), options_(options) {
  if (kind_ == ControlKind::VScrollBar || kind_ == ControlKind::HScrollBar) max_ = 32767;
}

Control::~Control() {
  // DestroyWindow sends WM_NCDESTROY before it returns, so ControlProc calls OnDestroyed on this
  // object while its members are still alive.
  if (hwnd_) DestroyWindow(hwnd_);
}

void Control::Create(HWND parent) {
  DWORD style = WS_CHILD | WS_CLIPSIBLINGS | (visible_ ? WS_VISIBLE : 0) |
                (enabled_ ? 0 : WS_DISABLED) | (options_.tabStop ? WS_TABSTOP : 0);
  DWORD ex = 0;
  const wchar_t* cls = L"BUTTON";
  bool hasText = true;
  int height = TwipsToPixelsY(bounds_.height);
  switch (kind_) {
    case ControlKind::CommandButton:
      style |= options_.graphical ? BS_OWNERDRAW : BS_PUSHBUTTON;
      break;
    case ControlKind::CheckBox:
      // BS_CHECKBOX, unlike the automatic style, does not change its mark on a click. OnCommand
      // does that through SetValue, which keeps value_ and the mark equal.
      style |= BS_CHECKBOX | BS_MULTILINE | (options_.align == Align::Right ? BS_LEFTTEXT : 0);
      break;
    case ControlKind::OptionButton:
      // Not the automatic radio style either: SetValue clears the other buttons of the group, so
      // the group is decided by the frame and not by window order.
      style |= BS_RADIOBUTTON | BS_MULTILINE | (options_.align == Align::Right ? BS_LEFTTEXT : 0);
      break;
    case ControlKind::Label:
      cls = L"STATIC";
      style &= ~WS_TABSTOP;
      // Without SS_NOTIFY a static control sends no click notifications and labels would raise
      // neither Click nor DblClick. SS_NOPREFIX shows an ampersand as it is instead of underlining
      // the next letter.
      style |= SS_NOTIFY | SS_NOPREFIX | (options_.border ? SS_SUNKEN : 0) |
               (options_.align == Align::Center  ? SS_CENTER
                : options_.align == Align::Right ? SS_RIGHT
                                                 : SS_LEFT);
      break;
    case ControlKind::TextBox:
      cls = L"EDIT";
      ex = WS_EX_CLIENTEDGE;
      style |= ES_AUTOHSCROLL | (options_.readOnly ? ES_READONLY : 0) |
               (options_.multiLine ? ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_VSCROLL : 0) |
               (options_.align == Align::Center  ? ES_CENTER
                : options_.align == Align::Right ? ES_RIGHT
                                                 : ES_LEFT);
      break;
    case ControlKind::HScrollBar:
    case ControlKind::VScrollBar:
      cls = L"SCROLLBAR";
      hasText = false;
      style |= kind_ == ControlKind::HScrollBar ? SBS_HORZ : SBS_VERT;
      break;
    case ControlKind::ListBox:
      cls = L"LISTBOX";
      hasText = false;
      ex = WS_EX_CLIENTEDGE;
      style |= LBS_NOTIFY | LBS_HASSTRINGS | LBS_NOINTEGRALHEIGHT | WS_VSCROLL |
               (options_.sorted ? LBS_SORT : 0) | (options_.multiSelect ? LBS_MULTIPLESEL : 0) |
               (options_.ownerDrawn ? LBS_OWNERDRAWFIXED : 0);
      break;
    case ControlKind::ComboBox:
      cls = L"COMBOBOX";
      hasText = false;
      style |= CBS_DROPDOWNLIST | WS_VSCROLL | (options_.sorted ? CBS_SORT : 0);
      height += 200;  // room for the drop-down list
      break;
    case ControlKind::Frame:
      cls = tags::kFrameClass;
      // Lets dialog keyboard navigation step into the frame's children; the frame itself is no tab
      // stop.
      ex = WS_EX_CONTROLPARENT;
      style &= ~WS_TABSTOP;
      style |= WS_CLIPCHILDREN;
      break;
  }
  std::wstring text = hasText ? Widen1252(caption_) : std::wstring();
  // For a child window the menu argument carries the control id, which comes back in its
  // WM_COMMAND messages.
  hwnd_ = CreateWindowExW(ex, cls, text.c_str(), style, TwipsToPixelsX(bounds_.left),
                          TwipsToPixelsY(bounds_.top), TwipsToPixelsX(bounds_.width), height,
                          parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id_)),
                          GetModuleHandleW(nullptr), &form_);
  if (!hwnd_) return;
  // The property and the subclass are attached after creation, so messages sent while the window
  // is being created do not reach ControlProc.
  SetPropW(hwnd_, kPropControl, this);
  tags::SetIdentity(hwnd_, name_, index_, static_cast<int>(kind_));
  SetWindowSubclass(hwnd_, ControlProc, kSubclassId, reinterpret_cast<DWORD_PTR>(this));
  ApplyFont();
  if (IsScroll(kind_)) ApplyScrollInfo();
  // The mark is sent directly. SetValue would return at once because value_ is already equal, and
  // restoring a state must not raise Click.
  if (kind_ == ControlKind::CheckBox || kind_ == ControlKind::OptionButton)
    SendMessageW(hwnd_, BM_SETCHECK, static_cast<WPARAM>(value_), 0);
  if (kind_ == ControlKind::TextBox && maxLength_ > 0)
    SendMessageW(hwnd_, EM_SETLIMITTEXT, static_cast<WPARAM>(maxLength_), 0);
  ApplyColorTags();
}

void Control::OnDestroyed() {
  // Lists are left out because their text is the current row, which disappears with the window.
  // For the other kinds the text the user typed stays readable, and a later Create starts from it.
  if (!IsList(kind_) && hwnd_) caption_ = Narrow1252(WindowText(hwnd_));
  hwnd_ = nullptr;
  selection_.clear();
}

void Control::SetCaption(std::string_view text) {
  if (kind_ == ControlKind::ComboBox) {
    if (!hwnd_) return;
    // The search starts at the top and ignores case. No match gives -1, which clears the current
    // selection, and SetListIndex raises Click only if the row really changes.
    auto row = SendMessageW(hwnd_, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                            reinterpret_cast<LPARAM>(Widen1252(text).c_str()));
    SetListIndex(static_cast<int>(row));
    return;
  }
  if (kind_ == ControlKind::ListBox) return;
  // Compared before the text is overwritten; afterwards there would be no way to tell whether
  // Change is due.
  bool changed = Caption() != text;
  caption_ = std::string(text);
  if (hwnd_) {
    // Setting the text can make an edit control send EN_CHANGE during the call. The flag makes
    // OnCommand ignore it, so that Change is raised once, below, and also when there is no window
    // yet.
    settingText_ = true;
    SetWindowTextW(hwnd_, Widen1252(text).c_str());
    settingText_ = false;
    if (kind_ == ControlKind::Frame) InvalidateRect(hwnd_, nullptr, TRUE);
  }
  // A text box raises Change when its text changes, from code as from typing.
  if (kind_ == ControlKind::TextBox && changed) form_.Fire(Event::Change, name_, index_);
}

std::string Control::Caption() const {
  if (!hwnd_) return caption_;
  // A list box has no window text of its own, so its current row stands in. A combo box takes the
  // path below, since its window text is the selected row.
  if (kind_ == ControlKind::ListBox) {
    int row = ListIndex();
    return row >= 0 ? List(row) : std::string();
  }
  return Narrow1252(WindowText(hwnd_));
}

void Control::SetEnabled(bool on) {
  enabled_ = on;
  if (hwnd_) EnableWindow(hwnd_, on);
}

void Control::SetVisible(bool on) {
  visible_ = on;
  if (hwnd_) ShowWindow(hwnd_, on ? SW_SHOWNA : SW_HIDE);
}

// An unchanged value returns early, which also ends the recursion when a handler sets the same
// value again. value_ and the window are updated before the event, so a handler reads the new
// state.
void Control::SetValue(int value) {
  switch (kind_) {
    case ControlKind::CheckBox:
      // Values outside the range are pulled in: -1 becomes 0 and 5 becomes 2.
      value = std::clamp(value, 0, 2);
      if (value == value_) return;
      value_ = value;
      if (hwnd_) SendMessageW(hwnd_, BM_SETCHECK, static_cast<WPARAM>(value_), 0);
      form_.Fire(Event::Click, name_, index_);
      return;
    case ControlKind::OptionButton:
      // Any nonzero value sets the button, so -1 counts as 1 here, unlike for a check box.
      value = value ? 1 : 0;
      if (value == value_) return;
      value_ = value;
      if (hwnd_) SendMessageW(hwnd_, BM_SETCHECK, static_cast<WPARAM>(value_), 0);
      if (value_) {
        // Only one option button of a container is set.
        for (auto& other : form_.Controls())
          if (other.get() != this && other->kind_ == ControlKind::OptionButton &&
              other->frame_ == frame_ && other->value_) {
            // Cleared directly and not through SetValue, so the button that loses its mark raises
            // no Click. This happens before the Click of the new one, whose handler therefore
            // finds a single button set. Buttons placed straight on the form share a null frame
            // and form one group.
            other->value_ = 0;
            if (other->hwnd_) SendMessageW(other->hwnd_, BM_SETCHECK, BST_UNCHECKED, 0);
          }
      }
      form_.Fire(Event::Click, name_, index_);
      return;
    case ControlKind::HScrollBar:
    case ControlKind::VScrollBar:
      // The limits may be given in reverse, and std::clamp needs them in order: with min 100 and
      // max 0 a value of 120 becomes 100.
      value = std::clamp(value, std::min(min_, max_), std::max(min_, max_));
      if (value == value_) return;
      value_ = value;
      if (hwnd_) SetScrollPos(hwnd_, SB_CTL, value_, TRUE);
      form_.Fire(Event::Change, name_, index_);
      return;
    default:
      return;
  }
}

void Control::SetRange(int min, int max) {
  min_ = min;
  max_ = max;
  // The bar gets its new range before SetValue moves it, because Windows limits the position to
  // the range in force. A value of 80 with a new range of 0 to 50 ends at 50 and raises Change; a
  // value that still fits raises nothing.
  int clamped = std::clamp(value_, std::min(min_, max_), std::max(min_, max_));
  if (hwnd_ && IsScroll(kind_)) ApplyScrollInfo();
  if (clamped != value_) SetValue(clamped);
}

void Control::SetSteps(int smallChange, int largeChange) {
  small_ = smallChange;
  large_ = largeChange;
}

void Control::SetMaxLength(int chars) {
  maxLength_ = chars;
  if (hwnd_ && kind_ == ControlKind::TextBox)
    SendMessageW(hwnd_, EM_SETLIMITTEXT, static_cast<WPARAM>(chars), 0);
}

void Control::ApplyScrollInfo() {
  // With a page size of 0 the thumb can reach the maximum itself; a larger page would shorten the
  // reachable range.
  SCROLLINFO si{sizeof si, SIF_RANGE | SIF_POS | SIF_PAGE, std::min(min_, max_),
                std::max(min_, max_), 0, value_, 0};
  SetScrollInfo(hwnd_, SB_CTL, &si, TRUE);
}

void Control::SetFont(const FontSpec& font) {
  font_ = font;
  ApplyFont();
  // The style tags include the bold flag, so a font change has to renew them too.
  ApplyColorTags();
}

void Control::SetBold(bool bold) {
  FontSpec f = font_;
  f.bold = bold;
  SetFont(f);
}

void Control::SetFontSize(double points) {
  FontSpec f = font_;
  f.size = points;
  SetFont(f);
}

void Control::ApplyFont() {
  // WM_SETFONT does not hand the font over, so hfont_ must hold it for as long as the window draws
  // with it.
  hfont_ = FontFor(font_);
  if (hwnd_) SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(hfont_->get()), TRUE);
}

void Control::SetBackColor(COLORREF color) {
  back_ = color;
  ApplyColorTags();
  if (hwnd_) InvalidateRect(hwnd_, nullptr, TRUE);
  // Controls without a colour of their own take the frame's.
  if (kind_ == ControlKind::Frame)
    for (auto& c : form_.Controls())
      if (c->frame_ == this) c->RefreshColors();
}

void Control::RefreshColors() {
  ApplyColorTags();
  if (hwnd_) InvalidateRect(hwnd_, nullptr, TRUE);
  // Goes down through nested frames, because an inner frame without a colour passes the outer one
  // on to its own children.
  if (kind_ == ControlKind::Frame)
    for (auto& c : form_.Controls())
      if (c->frame_ == this) c->RefreshColors();
}

void Control::SetForeColor(COLORREF color) {
  fore_ = color;
  ApplyColorTags();
  if (hwnd_) InvalidateRect(hwnd_, nullptr, TRUE);
}

COLORREF Control::ContainerBackColor() const {
  return frame_ ? frame_->BackColor() : form_.BackColor();
}

// The control's own colour wins, then the system colour for kinds that have one. Labels, check
// boxes, option buttons and frames ask their container, and so on upwards: a label in an
// uncoloured frame on a red form gives red.
COLORREF Control::BackColor() const {
  if (back_ != kDefaultColor) return back_;
  switch (kind_) {
    case ControlKind::TextBox:
    case ControlKind::ListBox:
    case ControlKind::ComboBox:
      return GetSysColor(COLOR_WINDOW);
    case ControlKind::CommandButton:
    case ControlKind::HScrollBar:
    case ControlKind::VScrollBar:
      return GetSysColor(COLOR_BTNFACE);
    default:
      return ContainerBackColor();
  }
}

COLORREF Control::ForeColor() const {
  if (fore_ != kDefaultColor) return fore_;
  return GetSysColor(kind_ == ControlKind::CommandButton ? COLOR_BTNTEXT : COLOR_WINDOWTEXT);
}

void Control::ApplyColorTags() {
  if (hwnd_) tags::SetStyleTags(hwnd_, BackColor(), ForeColor(), font_.bold);
}

void Control::SetBounds(Bounds twips) {
  bounds_ = twips;
  if (!hwnd_) return;
  // Adds the same 200 pixels as Create. Without them a moved combo box would lose the room for its
  // drop-down list.
  int height = TwipsToPixelsY(twips.height) + (kind_ == ControlKind::ComboBox ? 200 : 0);
  MoveWindow(hwnd_, TwipsToPixelsX(twips.left), TwipsToPixelsY(twips.top),
             TwipsToPixelsX(twips.width), height, TRUE);
}

int Control::WidthPixels() const { return TwipsToPixelsX(bounds_.width); }

void Control::SetPicture(HBITMAP bitmap) {
  picture_.Reset(bitmap);
  if (hwnd_) InvalidateRect(hwnd_, nullptr, TRUE);
}

void Control::SetFocus() {
  // The leading colons are needed: inside the class, plain SetFocus means this method, which takes
  // no window.
  if (hwnd_) ::SetFocus(hwnd_);
}

void Control::Refresh() {
  if (hwnd_) RedrawWindow(hwnd_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
}

// ---- list and combo boxes -------------------------------------------------------------

namespace {
// Both tables below must follow this field order. The fields share one type, so two swapped
// messages would still compile.
struct ListMessages {
  UINT add, del, reset, count, textLen, text, setData, getData, getSel, setCur, findExact;
};
constexpr ListMessages kListBox{LB_ADDSTRING, LB_DELETESTRING, LB_RESETCONTENT, LB_GETCOUNT,
                                LB_GETTEXTLEN, LB_GETTEXT, LB_SETITEMDATA, LB_GETITEMDATA,
                                LB_GETCURSEL, LB_SETCURSEL, LB_FINDSTRINGEXACT};
constexpr ListMessages kComboBox{CB_ADDSTRING, CB_DELETESTRING, CB_RESETCONTENT, CB_GETCOUNT,
                                 CB_GETLBTEXTLEN, CB_GETLBTEXT, CB_SETITEMDATA, CB_GETITEMDATA,
                                 CB_GETCURSEL, CB_SETCURSEL, CB_FINDSTRINGEXACT};
const ListMessages& ListMsgs(ControlKind kind) {
  return kind == ControlKind::ComboBox ? kComboBox : kListBox;
}
}  // namespace


void Control::AddItem(std::string_view text) {
  if (!IsList(kind_)) return;
  // Rows exist only in the window, so the form is loaded first; if there is still no window, the
  // row is dropped.
  if (!hwnd_) form_.Load();
  if (!hwnd_) return;
  auto row = SendMessageW(hwnd_, ListMsgs(kind_).add, 0, reinterpret_cast<LPARAM>(Widen1252(text).c_str()));
  // In a sorted list this is where the row landed: adding B to A and C gives 1. A failed add
  // leaves a negative number.
  newIndex_ = static_cast<int>(row);
  // The states behind the new row move along with their rows. With one ticked row, an insert at 0
  // turns [true] into [false, true]; otherwise the next comparison would report changes nobody
  // made.
  if (options_.multiSelect && row >= 0)
    selection_.insert(selection_.begin() + std::min<size_t>(static_cast<size_t>(row), selection_.size()), false);
}

void Control::RemoveItem(int row) {
  if (!hwnd_ || row < 0 || row >= ListCount()) return;
  SendMessageW(hwnd_, ListMsgs(kind_).del, static_cast<WPARAM>(row), 0);
  // Keeps the later states aligned with their rows, which have moved up by one.
  if (options_.multiSelect && static_cast<size_t>(row) < selection_.size())
    selection_.erase(selection_.begin() + row);
}

void Control::Clear() {
  if (!hwnd_) return;
  SendMessageW(hwnd_, ListMsgs(kind_).reset, 0, 0);
  selection_.clear();
  newIndex_ = -1;
}

int Control::ListCount() const {
  if (!hwnd_ || !IsList(kind_)) return 0;
  return static_cast<int>(SendMessageW(hwnd_, ListMsgs(kind_).count, 0, 0));
}

std::string Control::List(int row) const {
  if (!hwnd_ || row < 0 || row >= ListCount()) return {};
  auto n = SendMessageW(hwnd_, ListMsgs(kind_).textLen, static_cast<WPARAM>(row), 0);
  if (n <= 0) return {};
  std::wstring text(static_cast<size_t>(n) + 1, L'\0');
  n = SendMessageW(hwnd_, ListMsgs(kind_).text, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(text.data()));
  // The length asked for first may be larger than the text, so the count returned by the copy
  // decides.
  text.resize(static_cast<size_t>(std::max<LRESULT>(n, 0)));
  return Narrow1252(text);
}

void Control::SetItemData(int row, std::intptr_t data) {
  if (hwnd_) SendMessageW(hwnd_, ListMsgs(kind_).setData, static_cast<WPARAM>(row), data);
}

std::intptr_t Control::ItemData(int row) const {
  if (!hwnd_) return 0;
  return static_cast<std::intptr_t>(SendMessageW(hwnd_, ListMsgs(kind_).getData, static_cast<WPARAM>(row), 0));
}

int Control::ListIndex() const {
  if (!hwnd_ || ListCount() == 0) return -1;
  if (kind_ == ControlKind::ListBox && options_.multiSelect)
    return static_cast<int>(SendMessageW(hwnd_, LB_GETCARETINDEX, 0, 0));
  auto row = SendMessageW(hwnd_, ListMsgs(kind_).getSel, 0, 0);
  return row < 0 ? -1 : static_cast<int>(row);
}

// On a multi-select list this moves only the caret and raises no event. Otherwise Click is raised
// here, since Windows sends no selection notification when code sets the row; -1 clears the
// selection.
void Control::SetListIndex(int row) {
  if (!hwnd_) return;
  if (kind_ == ControlKind::ListBox && options_.multiSelect) {
    SendMessageW(hwnd_, LB_SETCARETINDEX, static_cast<WPARAM>(row), FALSE);
    return;
  }
  if (ListIndex() == row) return;
  SendMessageW(hwnd_, ListMsgs(kind_).setCur, static_cast<WPARAM>(row), 0);
  form_.Fire(Event::Click, name_, index_);
}

bool Control::Selected(int row) const {
  if (!hwnd_ || kind_ != ControlKind::ListBox) return false;
  // The test for row >= 0 matters because ListIndex gives -1 for no selection, and row -1 would
  // then count as selected.
  if (!options_.multiSelect) return row >= 0 && ListIndex() == row;
  return SendMessageW(hwnd_, LB_GETSEL, static_cast<WPARAM>(row), 0) > 0;
}

void Control::SetSelected(int row, bool on) {
  if (!hwnd_ || kind_ != ControlKind::ListBox || row < 0 || row >= ListCount()) return;
  if (!options_.multiSelect) {
    if (on) SetListIndex(row);
    else if (ListIndex() == row) SetListIndex(-1);
    return;
  }
  // LB_SETSEL takes the row in the last argument, and -1 there would mean all rows, which the
  // range check above rules out. It sends no notification, so the comparison is started by hand.
  SendMessageW(hwnd_, LB_SETSEL, on ? TRUE : FALSE, static_cast<LPARAM>(row));
  FireItemChecks();
}

void Control::FireItemChecks() {
  // Compare every row with its last known state; each change is one ItemCheck. A handler
  // may change the list, so the count is read again on each step.
  for (int row = 0; row < ListCount(); ++row) {
    // Rows without a recorded state count as unselected, and the index below must lie inside the
    // vector.
    if (selection_.size() != static_cast<size_t>(ListCount())) selection_.resize(static_cast<size_t>(ListCount()), false);
    bool now = SendMessageW(hwnd_, LB_GETSEL, static_cast<WPARAM>(row), 0) > 0;
    if (now == selection_[static_cast<size_t>(row)]) continue;
    // Stored before the event, so that a handler which selects rows, and so comes back into this
    // method, does not report this row again. With [false, true] known and [true, true] found,
    // only row 0 raises ItemCheck.
    selection_[static_cast<size_t>(row)] = now;
    // Restored afterwards, so an outer handler still reads its own row after a nested ItemCheck.
    int saved = eventRow_;
    eventRow_ = row;
    form_.Fire(Event::ItemCheck, name_, index_);
    eventRow_ = saved;
    // The handler may have destroyed the window.
    if (!hwnd_) return;
  }
}

// ---- notifications ---------------------------------------------------------------------

void Control::OnCommand(WORD code) {
  switch (kind_) {
    case ControlKind::CommandButton:
      if (code == BN_CLICKED) form_.Fire(Event::Click, name_, index_);
      break;
    case ControlKind::Label:
      if (code == STN_CLICKED) form_.Fire(Event::Click, name_, index_);
      if (code == STN_DBLCLK) form_.Fire(Event::DblClick, name_, index_);
      break;
    case ControlKind::CheckBox:
      // A click turns 1 into 0, and both 0 and 2 into 1. SetValue sets the mark and raises Click.
      if (code == BN_CLICKED) SetValue(value_ == 1 ? 0 : 1);
      break;
    case ControlKind::OptionButton:
      if (code == BN_CLICKED) SetValue(1);
      break;
    case ControlKind::TextBox:
      if (code == EN_CHANGE && !settingText_) form_.Fire(Event::Change, name_, index_);
      break;
    case ControlKind::ListBox:
      if (code == LBN_SELCHANGE) {
        // The ItemCheck events of the changed rows come before the Click, whose handler thus finds
        // the recorded states up to date.
        if (options_.multiSelect) FireItemChecks();
        form_.Fire(Event::Click, name_, index_);
      } else if (code == LBN_DBLCLK) {
        form_.Fire(Event::DblClick, name_, index_);
      }
      break;
    case ControlKind::ComboBox:
      if (code == CBN_SELCHANGE) form_.Fire(Event::Click, name_, index_);
      break;
    default:
      break;
  }
}

void Control::OnScroll(WORD code, int thumb) {
  switch (code) {
    // Steps may overshoot, as SetValue clamps: position 3 with a step of 5 and a minimum of 0 ends
    // at 0.
    case SB_LINEUP: SetValue(value_ - small_); break;
    case SB_LINEDOWN: SetValue(value_ + small_); break;
    case SB_PAGEUP: SetValue(value_ - large_); break;
    case SB_PAGEDOWN: SetValue(value_ + large_); break;
    case SB_TOP: SetValue(std::min(min_, max_)); break;
    case SB_BOTTOM: SetValue(std::max(min_, max_)); break;
    case SB_THUMBTRACK:
      // While dragging only the thumb moves. value_ stays as it was and Change waits for
      // SB_THUMBPOSITION when the button is released.
      if (hwnd_) SetScrollPos(hwnd_, SB_CTL, thumb, TRUE);
      break;
    case SB_THUMBPOSITION: SetValue(thumb); break;
    default: break;
  }
}

HBRUSH Control::OnColor(HDC dc) {
  SetTextColor(dc, ForeColor());
  SetBkColor(dc, BackColor());
  // The same colour as the text background, so no box shows behind the letters. brush_ keeps the
  // handle, and the caller must not delete it.
  return brush_.Get(BackColor());
}

bool Control::OnDrawItem(const DRAWITEMSTRUCT& dis) {
  HFONT font = hfont_ ? static_cast<HFONT>(hfont_->get()) : nullptr;
  if (kind_ == ControlKind::CommandButton) {
    DrawColoredButton(dis, BackColor(), ForeColor(), font);
    return true;
  }
  if (kind_ == ControlKind::ListBox) {
    DrawPlainListRow(dis, font);
    return true;
  }
  return false;
}

int Control::ItemHeight() const {
  // Taken from the font settings and measured on a screen DC, so the height is available before
  // the window exists.
  auto font = FontFor(font_);
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, font->get());
  TEXTMETRICW tm{};
  GetTextMetricsW(dc, &tm);
  // The former font must go back before the DC is released, as a font still selected into a DC
  // cannot be deleted properly.
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  return tm.tmHeight + 1;
}

}  // namespace rgw::forms
