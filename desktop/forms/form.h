// A form: a top-level window with a fixed border, its controls (found by name and index),
// timers, menu, and the event handlers of the program. Handlers are registered by control
// name, so one handler serves a whole control array and receives the index.
#pragma once

#include <windows.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "control.h"
#include "timer.h"

namespace rgw::forms {

enum class Event { Click, Change, ItemCheck, DblClick, Timer };

using Handler = std::function<void(int index)>;
// keyCode: virtual-key code; shift: 1 Shift, 2 Ctrl, 4 Alt. Setting keyCode to 0 stops the key.
using KeyDownHandler = std::function<void(int index, int& keyCode, int shift)>;
// keyAscii: the character (code page 1252); 0 drops it, another value replaces it.
using KeyPressHandler = std::function<void(int index, int& keyAscii)>;
using FormHandler = std::function<void()>;

// The Shift/Ctrl/Alt state of the key being handled, as KeyDown handlers get it.
int CurrentShiftState();

struct FormOptions {
  bool controlBox = true;   // system menu and close box in the caption
  bool minButton = false;
  bool maxButton = false;
  bool centered = false;    // centred on the screen when first shown
  bool keyPreview = false;  // the form's own key handlers see every key first
};

class Form {
 public:
  // bounds: outer position and size in twips.
  Form(std::string name, std::string caption, Bounds bounds, FormOptions options = {});
  ~Form();
  Form(const Form&) = delete;
  Form& operator=(const Form&) = delete;

  const std::string& Name() const { return name_; }
  HWND Handle() const { return hwnd_; }

  // Design: controls, timers and menu items. Names are shared by all three. A control added to
  // a loaded form gets its window at once.
  Control& Add(ControlKind kind, std::string name, int index, Bounds bounds,
               std::string caption = {}, ControlOptions options = {}, Control* frame = nullptr);
  Control& operator()(std::string_view name, int index = 0);  // aborts when absent
  Control* Find(std::string_view name, int index = 0);
  std::vector<Control*> Array(std::string_view name);
  Control* FindById(int id);
  const std::vector<std::unique_ptr<Control>>& Controls() const { return controls_; }

  Timer& AddTimer(std::string name, int intervalMs, bool enabled = false);
  Timer& GetTimer(std::string_view name);  // aborts when absent

  // A menu item; parent empty: an item of the menu bar. Caption "-" is a separator.
  void AddMenu(std::string name, std::string caption, std::string parent = {});

  // Events. Name "" stands for the form itself (Click on its client area, keys).
  void On(Event event, std::string name, Handler handler);
  void OnKeyDown(std::string name, KeyDownHandler handler);
  void OnKeyPress(std::string name, KeyPressHandler handler);
  void OnLoad(FormHandler handler) { onLoad_ = std::move(handler); }
  void OnUnload(FormHandler handler) { onUnload_ = std::move(handler); }

  // Life cycle. Load creates the windows and raises Load; Show loads when needed. ShowModal
  // disables the owner and returns when the form is hidden or unloaded. Unload raises Unload
  // and destroys the windows; the definitions stay, so the form can be loaded again.
  void Load();
  bool Loaded() const { return hwnd_ != nullptr; }
  void Show(Form* owner = nullptr);
  void ShowModal(Form* owner = nullptr);
  void Hide();
  void Unload();
  bool Visible() const;
  bool Modal() const { return modal_; }

  void SetEnabled(bool on);
  bool Enabled() const;
  void SetCaption(std::string_view caption);
  std::string Caption() const;
  void SetBounds(Bounds twips);
  Bounds GetBounds() const;
  void SetBackColor(COLORREF color);
  COLORREF BackColor() const;
  void Refresh();

  // The main form's unload ends Run().
  void SetMain(bool main) { main_ = main; }
  bool IsMain() const { return main_; }

  // Dispatch, used by controls, timers and the window procedures.
  void Fire(Event event, const std::string& name, int index);
  int FireKeyDown(const Control* control, int keyCode, int shift);
  int FireKeyPress(const Control* control, int keyAscii);
  LRESULT HandleMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, bool isFrame);
  UINT NextTimerId() { return nextTimerId_++; }

 private:
  void BuildMenu();
  int MenuIdByAtom(ATOM atom) const;

  struct MenuItem {
    std::string name, caption, parent;
    int id;
  };

  std::string name_;
  std::string caption_;
  Bounds bounds_;
  FormOptions options_;
  HWND hwnd_ = nullptr;
  HMENU menu_ = nullptr;
  ATOM nameAtom_ = 0;
  bool main_ = false;
  bool modal_ = false;
  bool shownOnce_ = false;
  bool unloading_ = false;
  bool enabled_ = true;
  COLORREF back_ = kDefaultColor;
  SolidBrush brush_;
  int nextId_ = 1000;
  UINT nextTimerId_ = 1;
  std::vector<std::unique_ptr<Control>> controls_;
  std::vector<std::unique_ptr<Timer>> timers_;
  std::vector<MenuItem> menuItems_;
  std::map<std::pair<Event, std::string>, Handler> handlers_;
  std::map<std::string, KeyDownHandler> keyDown_;
  std::map<std::string, KeyPressHandler> keyPress_;
  FormHandler onLoad_, onUnload_;
};

}  // namespace rgw::forms
