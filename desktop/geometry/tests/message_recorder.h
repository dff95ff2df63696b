// The tests' message sink: keeps every message in order.
#pragma once

#include <string>
#include <vector>

#include "geometry/message_sink.h"

namespace rgw::test {

struct RecordedMessage {
  std::string text, title;
  MessageIcon icon;
};

class MessageRecorder : public MessageSink {
 public:
  void Show(const std::string& text, const std::string& title, MessageIcon icon) override {
    messages.push_back({text, title, icon});
  }
  std::vector<RecordedMessage> messages;
};

}  // namespace rgw::test
