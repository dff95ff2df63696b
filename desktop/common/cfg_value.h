// One number from a line of the form key = value, value, ... (aircraft.cfg and the like).
#pragma once

#include <string_view>

namespace rgw {

// Field n (1-based) after the first "=", read as a number with "." separator. A line without
// "=", or with fewer than n fields, sets error and gives 0; n below 1 gives 0 and leaves the
// flag alone. The flag is never cleared here: callers reset it.
double GetCfgValue(std::string_view line, int n, bool& error);

}  // namespace rgw
