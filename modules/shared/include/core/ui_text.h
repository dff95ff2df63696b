// Texts that modules hand to either core: a text argument below 0x10000 is a string id of the
// module instance passed beside it, otherwise a text pointer; and the one message text that
// the user-interface text sink receives: the caption, a blank line and the message without its
// leading newlines, formatted by the Windows message formatter with the caller's inserts.
#pragma once

#include <windows.h>

#include <cstdarg>
#include <cstddef>

namespace rgw::coreui {

constexpr size_t kUiMessageSize = 512;

bool IsStringId(const char* text);

// Loads a string id of the instance or copies the text into the buffer (always terminated,
// cut to size - 1). The length, or -1 when a string id cannot be loaded or size is 0.
int LoadTextArgument(HINSTANCE instance, const char* text, char* buffer, int size);

// The formatted message for the text sink, cut to kUiMessageSize - 1 characters. False when
// the formatter fails (its error is fetched and dropped).
bool ComposeUiMessage(HINSTANCE instance, const char* caption, const char* text,
                      va_list* inserts, char (&message)[kUiMessageSize]);

}  // namespace rgw::coreui
