// Texts that modules hand to either core: a text argument below 0x10000 is a string id of the
// module instance passed beside it, otherwise a text pointer; and the one message text that
// the user-interface text sink receives: the caption, a blank line and the message without its
// leading newlines, with the caller's numbered inserts in the Windows message formatter's
// syntax (core/message_format.h).
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

namespace rgw::coreui {

constexpr size_t kUiMessageSize = 512;

bool IsStringId(const char* text);

// Loads a string id of the instance or copies the text into the buffer (always terminated,
// cut to size - 1). The length, or -1 when a string id cannot be loaded or size is 0.
int LoadTextArgument(HINSTANCE instance, const char* text, char* buffer, int size);

// The formatted message for the text sink with the `count` insert words given, cut to
// kUiMessageSize - 1 characters. False when the text cannot be formatted.
bool ComposeUiMessage(HINSTANCE instance, const char* caption, const char* text,
                      const uint32_t* inserts, size_t count, char (&message)[kUiMessageSize]);

}  // namespace rgw::coreui
