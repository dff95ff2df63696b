// Where the manager's messages and Yes/No questions go: the program shows them in message
// boxes of the forms layer, tests answer them from a recorder. A repair that needs the
// user's consent runs only when Ask returns true (Yes).
#pragma once

#include <string>

#include "geometry/message_sink.h"

namespace rgw::manager {

using rgw::MessageIcon;

enum class AskIcon { None, Stop, Information };

class ManagerDialogs : public MessageSink {
 public:
  // A Yes/No question; true for Yes. foreground: the box is brought to the foreground.
  virtual bool Ask(const std::string& text, const std::string& title, AskIcon icon,
                   bool foreground) = 0;
  // Lets the program handle pending window events between long steps.
  virtual void ProcessEvents() {}
};

}  // namespace rgw::manager
