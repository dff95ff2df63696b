// A dialog sink for tests: records every message and question and answers the questions
// by their title (No for a title it was not told about).
#pragma once

#include <map>
#include <string>
#include <vector>

#include "manager/manager_dialogs.h"

namespace rgw::manager::test {

struct Shown {
  std::string text, title;
  MessageIcon icon;
};
struct Asked {
  std::string text, title;
  AskIcon icon;
  bool foreground;
};

class RecordingDialogs : public ManagerDialogs {
 public:
  void Show(const std::string& text, const std::string& title, MessageIcon icon) override;
  bool Ask(const std::string& text, const std::string& title, AskIcon icon,
           bool foreground) override;
  void ProcessEvents() override { ++events; }

  std::map<std::string, bool> answers;  // title -> Yes
  std::vector<Shown> shown;
  std::vector<Asked> asked;
  int events = 0;

  // The titles of the questions / messages, in order.
  std::vector<std::string> AskedTitles() const;
  std::vector<std::string> ShownTitles() const;
};

}  // namespace rgw::manager::test
