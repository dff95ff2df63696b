// Where the geometry's messages go: the programs show them in message boxes, tests record them.
#pragma once

#include <string>

namespace rgw {

enum class MessageIcon { Error, Warning, Information };

class MessageSink {
 public:
  virtual ~MessageSink() = default;
  virtual void Show(const std::string& text, const std::string& title, MessageIcon icon) = 0;
};

// The programs' sink: a plain message box, owned by no window.
class MessageBoxSink : public MessageSink {
 public:
  void Show(const std::string& text, const std::string& title, MessageIcon icon) override;
};

}  // namespace rgw
