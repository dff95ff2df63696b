// The four user-interface languages of the manager and the configuration tool, the choice of
// a language from the system's language name, and the numbered messages 1 to 12 that both
// programs keep at the head of their message lists (the door editor's messages).
#pragma once

#include <string>
#include <vector>

namespace rgw {

constexpr int LangEnglish = 0;
constexpr int LangGerman = 1;
constexpr int LangFrench = 2;
constexpr int LangSpanish = 3;

// The column of a language table: 1 German, 2 French, 3 Spanish, any other number English.
int LanguageColumn(int lang);
// The language from the system's English language name ("GERMAN" 1, "FRENCH" 2, "SPANISH" 3,
// compared upper-cased), English otherwise.
int LanguageFromLocaleName(const std::string& englishName);
// Messages 1 to 12 in order (message n at index n - 1).
std::vector<std::string> EditorMessages(int lang);

}  // namespace rgw
