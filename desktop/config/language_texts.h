// The configuration tool's caption languages: the captions of the language table and the
// numbered messages of the editor, in English, German, French and Spanish (code page 1252).
#pragma once

#include <string>
#include <vector>

#include "common/language_choice.h"

namespace rgw::config {

using rgw::LangEnglish;
using rgw::LangFrench;
using rgw::LangGerman;
using rgw::LangSpanish;
using rgw::LanguageFromLocaleName;

struct LanguageCaption {
  const char* control;  // the control's name
  int index;            // its index in its control array (0 for single controls)
  const char* text;
};

// Every caption of the language (any language other than 1, 2, 3 gives English).
std::vector<LanguageCaption> Captions(int lang);
// The numbered messages 1..12 in order (message n at index n - 1).
std::vector<std::string> ErrorTexts(int lang);

}  // namespace rgw::config
