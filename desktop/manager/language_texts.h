// The manager's language table: the captions that the language switch sets on the main
// window and on the airport forms, the numbered message list (1 to 12 shared with the
// configuration tool, 13 to 18 the scenery library's), and the support contact text.
#pragma once

#include <string>
#include <vector>

#include "common/language_choice.h"

namespace rgw::manager {

// Where the support label and the forum button send the user: settings of the program.
struct SupportContacts {
  const char* mailGerman;
  const char* mailOther;
  const char* forumHost;
  const char* forumPageGerman;
  const char* forumPageEnglish;
};
inline constexpr SupportContacts kSupportContacts = {
    "support-de@tarvolen.example", "support@tarvolen.example", "forum.tarvolen.example",
    "https://forum.tarvolen.example/rgw/de", "https://forum.tarvolen.example/rgw/en"};

struct LanguageCaption {
  const char* form;     // the form's name
  const char* control;  // the control's name; "" for the caption of the form itself
  int index;            // its index in its control array (0 for single controls)
  std::string text;
};

// Every caption that the language switch sets (any language other than 1, 2, 3 gives English).
std::vector<LanguageCaption> Captions(int lang);
// The numbered message list 1..18 in order (message n at index n - 1).
std::vector<std::string> ErrorTexts(int lang);
// The four lines of the support label.
std::string SupportLabelText(int lang);

}  // namespace rgw::manager
