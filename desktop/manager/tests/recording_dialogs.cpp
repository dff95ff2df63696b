// The recording dialog sink of the manager's tests.
#include "recording_dialogs.h"

namespace rgw::manager::test {

// Appends each message and question to public vectors in call order and returns at once, so a test
// sets its answers before the run and reads the records afterwards.
void RecordingDialogs::Show(const std::string& text, const std::string& title, MessageIcon icon) {
  shown.push_back({text, title, icon});
}

bool RecordingDialogs::Ask(const std::string& text, const std::string& title, AskIcon icon,
                           bool foreground) {
  asked.push_back({text, title, icon, foreground});
  // Looked up with find, not operator[], so a title without an answer is not inserted into the
  // map.
  auto it = answers.find(title);
  return it != answers.end() && it->second;
}

std::vector<std::string> RecordingDialogs::AskedTitles() const {
  std::vector<std::string> t;
  for (const Asked& a : asked) t.push_back(a.title);
  return t;
}

std::vector<std::string> RecordingDialogs::ShownTitles() const {
  std::vector<std::string> t;
  for (const Shown& s : shown) t.push_back(s.title);
  return t;
}

}  // namespace rgw::manager::test
