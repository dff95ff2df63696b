// Command-line words as the desktop programs compare them (exactly, case included).
#include "common/command_line.h"

#include <windows.h>

namespace rgw {

// Breaks the argument text into numbered words, treating quotes as ordinary characters;
// ProgramArguments supplies such text by skipping the program path, quoted or not.
std::vector<std::string> SplitCommandLine(std::string_view arguments, int maxWords) {
  if (maxWords < 0) maxWords = 0;
  std::vector<std::string> words(static_cast<std::size_t>(maxWords) + 1);
  std::size_t count = 0;
  bool inWord = false;
  for (char c : arguments) {
    if (c == ' ' || c == '\t') {
      inWord = false;
      continue;
    }
    if (!inWord) {
      // A word beyond the limit ends the scan, and the rest of the text is dropped.
      if (count == static_cast<std::size_t>(maxWords)) break;
      ++count;
      inWord = true;
    }
    // count was raised when the word began, so element 0 stays empty: "tcp 80" fills elements 1
    // and 2.
    words[count] += c;
  }
  words.resize(count + 1);
  return words;
}

std::string ProgramArguments() {
  std::string_view line = GetCommandLineA();
  std::size_t i = 0;
  if (!line.empty() && line[0] == '"') {
    std::size_t close = line.find('"', 1);
    i = close == std::string_view::npos ? line.size() : close + 1;
  } else {
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
  }
  while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
  return std::string(line.substr(i));
}

}  // namespace rgw
