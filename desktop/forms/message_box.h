// Message boxes of the programs: the Windows message box with the program's title, text and
// flags (MB_OK, MB_YESNO, MB_ICONSTOP, MB_ICONINFORMATION, MB_ICONQUESTION, ...), texts in
// code page 1252, owned by the active form and brought to the foreground.
#pragma once

#include <windows.h>

#include <string_view>

namespace rgw::forms {

// Returns the button chosen (IDOK, IDYES, IDNO, ...).
int MsgBox(std::string_view text, UINT flags = MB_OK, std::string_view title = {});

}  // namespace rgw::forms
