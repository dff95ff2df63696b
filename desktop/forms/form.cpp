// Forms: the top-level window, the container procedure shared with frames (it routes the
// children's notifications to their controls), show/modal/hide/unload, menus and dispatch
// of the program's event handlers.
#include "form.h"

#include <cstdio>
#include <cstdlib>

#include "control_drawing.h"
#include "message_loop.h"
#include "text_1252.h"
#include "twips.h"
#include "window_tags.h"

namespace rgw::forms {

namespace {

constexpr int kFirstMenuId = 40000;

LRESULT CALLBACK ContainerProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_NCCREATE) {
    auto* cs = reinterpret_cast<CREATESTRUCTW*>(lp);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(cs->lpCreateParams));
  }
  auto* form = reinterpret_cast<Form*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (!form) return DefWindowProcW(hwnd, msg, wp, lp);
  wchar_t cls[16] = {};
  GetClassNameW(hwnd, cls, 16);
  bool isFrame = lstrcmpW(cls, tags::kFrameClass) == 0;
  return form->HandleMessage(hwnd, msg, wp, lp, isFrame);
}

void RegisterClasses() {
  static const bool done = [] {
    for (const wchar_t* name : {tags::kFormClass, tags::kFrameClass}) {
      WNDCLASSW wc{};
      wc.lpfnWndProc = ContainerProc;
      wc.hInstance = GetModuleHandleW(nullptr);
      wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
      wc.hIcon = name == tags::kFormClass ? LoadIconW(nullptr, reinterpret_cast<LPCWSTR>(IDI_APPLICATION)) : nullptr;
      wc.lpszClassName = name;
      RegisterClassW(&wc);
    }
    return true;
  }();
  (void)done;
}

[[noreturn]] void Missing(const std::string& form, std::string_view what, std::string_view name, int index) {
  std::fprintf(stderr, "forms: %s has no %.*s %.*s(%d)\n", form.c_str(), static_cast<int>(what.size()),
               what.data(), static_cast<int>(name.size()), name.data(), index);
  std::abort();
}

}  // namespace

int CurrentShiftState() {
  return (GetKeyState(VK_SHIFT) < 0 ? 1 : 0) | (GetKeyState(VK_CONTROL) < 0 ? 2 : 0) |
         (GetKeyState(VK_MENU) < 0 ? 4 : 0);
}

Form::Form(std::string name, std::string caption, Bounds bounds, FormOptions options)
    : name_(std::move(name)), caption_(std::move(caption)), bounds_(bounds), options_(options) {
  RegisterForm(this);
}

Form::~Form() {
  if (hwnd_) {
    onUnload_ = nullptr;
    DestroyWindow(hwnd_);
  }
  controls_.clear();
  UnregisterForm(this);
}

Control& Form::Add(ControlKind kind, std::string name, int index, Bounds bounds, std::string caption,
                   ControlOptions options, Control* frame) {
  controls_.push_back(std::make_unique<Control>(*this, frame, kind, std::move(name), index, nextId_++,
                                                bounds, std::move(caption), options));
  Control& c = *controls_.back();
  if (hwnd_) c.Create(frame ? frame->Handle() : hwnd_);
  return c;
}

Control* Form::Find(std::string_view name, int index) {
  for (auto& c : controls_)
    if (c->Name() == name && c->Index() == index) return c.get();
  return nullptr;
}

Control& Form::operator()(std::string_view name, int index) {
  if (Control* c = Find(name, index)) return *c;
  Missing(name_, "control", name, index);
}

std::vector<Control*> Form::Array(std::string_view name) {
  std::vector<Control*> out;
  for (auto& c : controls_)
    if (c->Name() == name) out.push_back(c.get());
  return out;
}

Control* Form::FindById(int id) {
  for (auto& c : controls_)
    if (c->Id() == id) return c.get();
  return nullptr;
}

Timer& Form::AddTimer(std::string name, int intervalMs, bool enabled) {
  timers_.push_back(std::make_unique<Timer>(*this, std::move(name), NextTimerId(), intervalMs, enabled));
  timers_.back()->Apply();
  return *timers_.back();
}

Timer& Form::GetTimer(std::string_view name) {
  for (auto& t : timers_)
    if (t->Name() == name) return *t;
  Missing(name_, "timer", name, 0);
}

void Form::AddMenu(std::string name, std::string caption, std::string parent) {
  menuItems_.push_back({std::move(name), std::move(caption), std::move(parent),
                        kFirstMenuId + static_cast<int>(menuItems_.size())});
  if (hwnd_) BuildMenu();
}

void Form::BuildMenu() {
  auto fill = [this](auto& self, HMENU menu, const std::string& parent) -> void {
    for (const MenuItem& item : menuItems_) {
      if (item.parent != parent) continue;
      bool hasChildren = false;
      for (const MenuItem& other : menuItems_) hasChildren |= other.parent == item.name;
      if (item.caption == "-") {
        AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
      } else if (hasChildren) {
        HMENU popup = CreatePopupMenu();
        self(self, popup, item.name);
        AppendMenuW(menu, MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(popup), Widen1252(item.caption).c_str());
      } else {
        AppendMenuW(menu, MF_STRING, static_cast<UINT_PTR>(item.id), Widen1252(item.caption).c_str());
      }
    }
  };
  HMENU bar = CreateMenu();
  fill(fill, bar, std::string());
  HMENU old = GetMenu(hwnd_);
  SetMenu(hwnd_, bar);
  if (old) DestroyMenu(old);
  menu_ = bar;
  DrawMenuBar(hwnd_);
}

int Form::MenuIdByAtom(ATOM atom) const {
  const std::string name = tags::NameOfAtom(atom);
  for (const MenuItem& item : menuItems_)
    if (item.name == name) return item.id;
  return 0;
}

void Form::On(Event event, std::string name, Handler handler) {
  handlers_[{event, std::move(name)}] = std::move(handler);
}
void Form::OnKeyDown(std::string name, KeyDownHandler handler) { keyDown_[std::move(name)] = std::move(handler); }
void Form::OnKeyPress(std::string name, KeyPressHandler handler) { keyPress_[std::move(name)] = std::move(handler); }

void Form::Fire(Event event, const std::string& name, int index) {
  auto it = handlers_.find({event, name});
  if (it == handlers_.end() || !it->second) return;
  Handler h = it->second;  // the handler may replace itself
  HandlerScope scope;
  try {
    h(index);
  } catch (...) {
    // A program's handler must not unwind through Windows' dispatch.
  }
}

int Form::FireKeyDown(const Control* control, int keyCode, int shift) {
  HandlerScope scope;
  try {
    if (options_.keyPreview || !control) {
      auto it = keyDown_.find("");
      if (it != keyDown_.end()) {
        KeyDownHandler h = it->second;
        h(0, keyCode, shift);
        if (keyCode == 0) return 0;
      }
    }
    if (control) {
      auto it = keyDown_.find(control->Name());
      if (it != keyDown_.end()) {
        KeyDownHandler h = it->second;
        h(control->Index(), keyCode, shift);
      }
    }
  } catch (...) {
  }
  return keyCode;
}

int Form::FireKeyPress(const Control* control, int keyAscii) {
  HandlerScope scope;
  try {
    if (options_.keyPreview || !control) {
      auto it = keyPress_.find("");
      if (it != keyPress_.end()) {
        KeyPressHandler h = it->second;
        h(0, keyAscii);
        if (keyAscii == 0) return 0;
      }
    }
    if (control) {
      auto it = keyPress_.find(control->Name());
      if (it != keyPress_.end()) {
        KeyPressHandler h = it->second;
        h(control->Index(), keyAscii);
      }
    }
  } catch (...) {
  }
  return keyAscii;
}

// ---- life cycle ------------------------------------------------------------------------

void Form::Load() {
  if (hwnd_) return;
  RegisterClasses();
  ThreadWindow();
  DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_CLIPCHILDREN | (options_.controlBox ? WS_SYSMENU : 0) |
                (options_.minButton ? WS_MINIMIZEBOX : 0) | (options_.maxButton ? WS_MAXIMIZEBOX : 0);
  DWORD ex = WS_EX_CONTROLPARENT | (options_.minButton ? 0 : WS_EX_DLGMODALFRAME);
  hwnd_ = CreateWindowExW(ex, tags::kFormClass, Widen1252(caption_).c_str(), style,
                          TwipsToPixelsX(bounds_.left), TwipsToPixelsY(bounds_.top),
                          TwipsToPixelsX(bounds_.width), TwipsToPixelsY(bounds_.height), nullptr,
                          nullptr, GetModuleHandleW(nullptr), this);
  if (!hwnd_) return;
  tags::SetIdentity(hwnd_, name_, -1, -1);
  tags::SetStyleTags(hwnd_, BackColor(), GetSysColor(COLOR_WINDOWTEXT), false);
  for (auto& c : controls_) c->Create(c->Frame() ? c->Frame()->Handle() : hwnd_);
  if (!menuItems_.empty()) BuildMenu();
  for (auto& t : timers_) t->Apply();
  if (!enabled_) EnableWindow(hwnd_, FALSE);
  shownOnce_ = false;
  if (onLoad_) {
    FormHandler h = onLoad_;
    try {
      h();
    } catch (...) {
    }
  }
}

void Form::Show(Form* owner) {
  Load();
  if (!hwnd_) return;
  if (owner && owner->Loaded()) SetWindowLongPtrW(hwnd_, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(owner->Handle()));
  if (!shownOnce_ && options_.centered) {
    RECT r;
    GetWindowRect(hwnd_, &r);
    int w = r.right - r.left, h = r.bottom - r.top;
    SetWindowPos(hwnd_, nullptr, (GetSystemMetrics(SM_CXSCREEN) - w) / 2,
                 (GetSystemMetrics(SM_CYSCREEN) - h) / 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  }
  shownOnce_ = true;
  ShowWindow(hwnd_, SW_SHOW);
  UpdateWindow(hwnd_);
}

void Form::ShowModal(Form* owner) {
  Load();
  if (!hwnd_ || modal_) return;
  std::vector<Form*> disabled = DisableOtherForms(this);
  modal_ = true;
  Show(owner);
  ModalScope modalLoop;
  MSG msg;
  while (Loaded() && Visible()) {
    BOOL r = GetMessageW(&msg, nullptr, 0, 0);
    if (r == 0) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    if (r < 0) break;
    ProcessMessage(msg);
  }
  modal_ = false;
  for (Form* f : disabled)
    if (f->Loaded()) EnableWindow(f->Handle(), TRUE);
  if (owner && owner->Loaded() && owner->Visible()) SetActiveWindow(owner->Handle());
}

void Form::Hide() {
  if (hwnd_) ShowWindow(hwnd_, SW_HIDE);
}

void Form::Unload() {
  if (!hwnd_ || unloading_) return;
  unloading_ = true;
  if (onUnload_) {
    FormHandler h = onUnload_;
    try {
      h();
    } catch (...) {
    }
  }
  if (hwnd_) DestroyWindow(hwnd_);
  unloading_ = false;
}

bool Form::Visible() const { return hwnd_ && IsWindowVisible(hwnd_); }

void Form::SetEnabled(bool on) {
  enabled_ = on;
  if (hwnd_) EnableWindow(hwnd_, on);
}

bool Form::Enabled() const { return hwnd_ ? IsWindowEnabled(hwnd_) != FALSE : enabled_; }

void Form::SetCaption(std::string_view caption) {
  caption_ = std::string(caption);
  if (hwnd_) SetWindowTextW(hwnd_, Widen1252(caption).c_str());
}

std::string Form::Caption() const { return caption_; }

void Form::SetBounds(Bounds twips) {
  bounds_ = twips;
  if (hwnd_)
    MoveWindow(hwnd_, TwipsToPixelsX(twips.left), TwipsToPixelsY(twips.top), TwipsToPixelsX(twips.width),
               TwipsToPixelsY(twips.height), TRUE);
}

Bounds Form::GetBounds() const {
  if (!hwnd_) return bounds_;
  RECT r;
  GetWindowRect(hwnd_, &r);
  return {PixelsToTwipsX(r.left), PixelsToTwipsY(r.top), PixelsToTwipsX(r.right - r.left),
          PixelsToTwipsY(r.bottom - r.top)};
}

void Form::SetBackColor(COLORREF color) {
  back_ = color;
  if (hwnd_) {
    tags::SetStyleTags(hwnd_, BackColor(), GetSysColor(COLOR_WINDOWTEXT), false);
    InvalidateRect(hwnd_, nullptr, TRUE);
  }
  for (auto& c : controls_)
    if (!c->Frame()) c->RefreshColors();
}

COLORREF Form::BackColor() const { return back_ != kDefaultColor ? back_ : GetSysColor(COLOR_BTNFACE); }

void Form::Refresh() {
  if (hwnd_) RedrawWindow(hwnd_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
}

// ---- window procedure ------------------------------------------------------------------

LRESULT Form::HandleMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, bool isFrame) {
  static const UINT menuIdMsg = tags::Message(tags::kMsgMenuId);
  Control* self = isFrame ? Control::FromWindow(hwnd) : nullptr;
  auto child = [this](LPARAM l) -> Control* {
    Control* c = Control::FromWindow(reinterpret_cast<HWND>(l));
    return c && &c->Owner() == this ? c : nullptr;
  };
  switch (msg) {
    case WM_COMMAND:
      if (lp) {
        if (Control* c = child(lp)) c->OnCommand(HIWORD(wp));
        return 0;
      }
      if (HIWORD(wp) == 0 && !isFrame)
        for (const MenuItem& item : menuItems_)
          if (item.id == LOWORD(wp)) {
            std::string name = item.name;
            Fire(Event::Click, name, 0);
            return 0;
          }
      return 0;
    case WM_HSCROLL:
    case WM_VSCROLL:
      if (Control* c = child(lp)) c->OnScroll(LOWORD(wp), static_cast<short>(HIWORD(wp)));
      return 0;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
      if (Control* c = child(lp)) return reinterpret_cast<LRESULT>(c->OnColor(reinterpret_cast<HDC>(wp)));
      break;
    case WM_DRAWITEM: {
      auto* dis = reinterpret_cast<const DRAWITEMSTRUCT*>(lp);
      if (Control* c = child(reinterpret_cast<LPARAM>(dis->hwndItem)); c && c->OnDrawItem(*dis)) return TRUE;
      break;
    }
    case WM_MEASUREITEM: {
      auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(lp);
      if (Control* c = FindById(static_cast<int>(mis->CtlID))) {
        mis->itemHeight = static_cast<UINT>(c->ItemHeight());
        return TRUE;
      }
      break;
    }
    case WM_ERASEBKGND: {
      RECT r;
      GetClientRect(hwnd, &r);
      HBRUSH b = CreateSolidBrush(self ? self->BackColor() : BackColor());
      FillRect(reinterpret_cast<HDC>(wp), &r, b);
      DeleteObject(b);
      return 1;
    }
    case WM_PAINT:
      if (self) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        auto font = FontFor(self->Font());
        RECT client;
        GetClientRect(hwnd, &client);
        PaintFrame(dc, client, Widen1252(self->Caption()), self->Options().border, self->BackColor(),
                   self->ForeColor(), static_cast<HFONT>(font->get()), self->Picture());
        EndPaint(hwnd, &ps);
        return 0;
      }
      break;
    case WM_LBUTTONUP:
      if (self) Fire(Event::Click, self->Name(), self->Index());
      else Fire(Event::Click, "", 0);
      return 0;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      if (!isFrame && (msg == WM_KEYDOWN || wp == VK_F10)) {
        FireKeyDown(nullptr, static_cast<int>(wp), CurrentShiftState());
        return 0;
      }
      break;
    case WM_SYSKEYUP:
      if (!isFrame && wp == VK_F10) return 0;  // F10 is the program's key, not the menu's
      break;
    case WM_CHAR:
      if (!isFrame) {
        std::string ch = Narrow1252(std::wstring(1, static_cast<wchar_t>(wp)));
        FireKeyPress(nullptr, static_cast<unsigned char>(ch[0]));
        return 0;
      }
      break;
    case WM_TIMER:
      if (!isFrame)
        for (auto& t : timers_)
          if (t->Id() == wp) {
            if (t->Enabled()) {
              std::string name = t->Name();
              Fire(Event::Timer, name, 0);
            }
            return 0;
          }
      break;
    case WM_CLOSE:
      if (!isFrame) {
        Unload();
        return 0;
      }
      break;
    case WM_NCDESTROY:
      if (!isFrame) {
        tags::ClearTags(hwnd);
        hwnd_ = nullptr;
        menu_ = nullptr;
      }
      break;
    default:
      if (msg == menuIdMsg && !isFrame) return MenuIdByAtom(static_cast<ATOM>(wp));
      break;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

}  // namespace rgw::forms
