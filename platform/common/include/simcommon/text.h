// Text helpers of the stand-in simulators' readers of text files (settings, scenery library,
// aircraft configuration): blanks cut off both ends, and upper case for names that compare
// without regard to case.
#pragma once

#include <string>

namespace rgw::simcommon {

// Without the blanks, tabs, carriage returns and line feeds at both ends.
std::string Trimmed(const std::string& text);
// ASCII letters in upper case.
std::string Upper(std::string text);

}  // namespace rgw::simcommon
