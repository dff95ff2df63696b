// Application loop, DoEvents, the form registry and the per-thread message-only window.
#include "message_loop.h"

#include <algorithm>
#include <functional>
#include <vector>

#include "form.h"
#include "window_tags.h"

namespace rgw::forms {

namespace {

// A function-local static is built on first use, so a form registered during static initialisation
// already finds the list.
std::vector<Form*>& Forms() {
  static std::vector<Form*> forms;
  return forms;
}

thread_local HWND t_threadWindow = nullptr;
thread_local WPARAM t_lastSync = 0;
// A program handler may wait for a reply and pump messages meanwhile; a sync marker taken off
// the queue there is answered only when the outermost handler has returned.
thread_local int t_handlerDepth = 0;
// Zero means nothing is pending, so a marker has to be nonzero to be held back. A later marker
// overwrites an earlier one.
thread_local WPARAM t_pendingSync = 0;

LRESULT CALLBACK ThreadWindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  static const UINT sync = tags::Message(tags::kMsgSync);
  static const UINT query = tags::Message(tags::kMsgSyncQuery);
  static const UINT invoke = tags::Message(tags::kMsgInvoke);
  if (msg == sync) {
    if (t_handlerDepth > 0) t_pendingSync = wp;
    else t_lastSync = wp;
    return 0;
  }
  if (msg == query) return static_cast<LRESULT>(t_lastSync);
  if (msg == invoke) {
    // The function is called through its address in the sender's memory, so it must stay alive
    // until this message is handled. An exception must not leave a window procedure; it turns into
    // the result 0, against 1 otherwise.
    if (auto* fn = reinterpret_cast<std::function<void()>*>(wp)) {
      try {
        (*fn)();
      } catch (...) {
        return 0;
      }
    }
    return 1;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

}  // namespace

HandlerScope::HandlerScope() { ++t_handlerDepth; }

HandlerScope::~HandlerScope() {
  if (--t_handlerDepth == 0 && t_pendingSync != 0) {
    t_lastSync = t_pendingSync;
    t_pendingSync = 0;
  }
}

ModalScope::ModalScope() : savedDepth_(t_handlerDepth) {
  // Starting again from 0, a handler run by the dialog's loop counts to 1 and back, and its end
  // releases the markers it held. The destructor restores the outer depth.
  t_handlerDepth = 0;
  if (t_pendingSync != 0) {  // the dialog's loop is the one the user now works in
    t_lastSync = t_pendingSync;
    t_pendingSync = 0;
  }
}

ModalScope::~ModalScope() { t_handlerDepth = savedDepth_; }

HWND ThreadWindow() {
  if (t_threadWindow) return t_threadWindow;
  // The class is registered once for the process, while each thread makes its own window of it.
  static const ATOM cls = [] {
    WNDCLASSW wc{};
    wc.lpfnWndProc = ThreadWindowProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = tags::kThreadWindowClass;
    return RegisterClassW(&wc);
  }();
  (void)cls;
  t_threadWindow = CreateWindowExW(0, tags::kThreadWindowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE,
                                   nullptr, GetModuleHandleW(nullptr), nullptr);
  return t_threadWindow;
}

void RegisterForm(Form* form) { Forms().push_back(form); }
void UnregisterForm(Form* form) { std::erase(Forms(), form); }
const std::vector<Form*>& AllForms() { return Forms(); }

Form* FormOfWindow(HWND hwnd) {
  // An unloaded form has no handle; the test for one keeps a null hwnd from matching it.
  for (Form* f : Forms())
    if (f->Handle() && f->Handle() == hwnd) return f;
  return nullptr;
}

std::vector<Form*> DisableOtherForms(const Form* keep) {
  std::vector<Form*> disabled;
  for (Form* f : Forms())
    if (f != keep && f->Loaded() && IsWindowEnabled(f->Handle())) {
      EnableWindow(f->Handle(), FALSE);
      disabled.push_back(f);
    }
  return disabled;
}

void ProcessMessage(MSG& msg) {
  if (msg.hwnd) {
    HWND root = GetAncestor(msg.hwnd, GA_ROOT);
    if (root && FormOfWindow(root) && IsDialogMessageW(root, &msg)) return;
  }
  TranslateMessage(&msg);
  DispatchMessageW(&msg);
}

void DoEvents() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      // PeekMessageW has already removed WM_QUIT, so it is posted again for the outer loop to end
      // with the same exit code.
      PostQuitMessage(static_cast<int>(msg.wParam));
      return;
    }
    ProcessMessage(msg);
  }
}

int Run(Form& main) {
  main.SetMain(true);
  ThreadWindow();
  MSG msg;
  // Unloading the main form ends the loop without WM_QUIT, because Loaded is tested again after
  // each message.
  while (main.Loaded()) {
    BOOL r = GetMessageW(&msg, nullptr, 0, 0);
    if (r == 0) return static_cast<int>(msg.wParam);
    if (r < 0) return 1;
    ProcessMessage(msg);
  }
  return 0;
}

}  // namespace rgw::forms
