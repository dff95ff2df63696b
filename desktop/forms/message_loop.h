// The user-interface thread's message handling: the application loop, DoEvents, dialog-style
// keyboard navigation between controls, and the thread's message-only window that answers
// the test driver's sync markers and runs functions handed over from other threads.
#pragma once

#include <windows.h>

#include <vector>

namespace rgw::forms {

class Form;

// Runs the message loop until the main form is unloaded (it is marked as the main form).
int Run(Form& main);
// Handles every message waiting for this thread, then returns.
void DoEvents();
// Dispatches one message, with Tab/arrow navigation inside the layer's forms.
void ProcessMessage(MSG& msg);

// Held while a program handler runs: a sync marker handled meanwhile (by a loop that waits
// inside the handler) is answered once the outermost handler has returned.
class HandlerScope {
 public:
  HandlerScope();
  ~HandlerScope();
  HandlerScope(const HandlerScope&) = delete;
  HandlerScope& operator=(const HandlerScope&) = delete;
};

// Held while a modal loop runs inside a handler: that loop is where the user works now, so
// sync markers are answered there.
class ModalScope {
 public:
  ModalScope();
  ~ModalScope();
  ModalScope(const ModalScope&) = delete;
  ModalScope& operator=(const ModalScope&) = delete;

 private:
  int savedDepth_;
};

// The calling thread's message-only window, made on first use.
HWND ThreadWindow();

// Every form object of the process (forms live on one user-interface thread).
void RegisterForm(Form* form);
void UnregisterForm(Form* form);
// The form objects that exist now, in the order they were made.
const std::vector<Form*>& AllForms();
Form* FormOfWindow(HWND hwnd);
// Disables every loaded, enabled form but one; returns the forms it disabled.
std::vector<Form*> DisableOtherForms(const Form* keep);

}  // namespace rgw::forms
