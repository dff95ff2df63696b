// The words of the program's command line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace rgw {

// Splits a command-line text (without the program path) at blanks and tabs into at most
// maxWords words. Element 0 is always empty; the words are elements 1 to count, so a text
// without words gives element 0 alone.
std::vector<std::string> SplitCommandLine(std::string_view arguments, int maxWords = 10);

// The running program's command line without its program path.
std::string ProgramArguments();

}  // namespace rgw
