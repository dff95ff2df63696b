// The two ways a message text of a module, a package or a scenery takes its inserts, shared by
// both cores. Neither ever hands such a text to a formatting routine as its format: the text
// is read here character by character, and only what it asks for that can be done safely is
// done.
// - One text insert (NeskCore's message box and script op 16): the insert takes the place of
//   the first "%s"; every other "%" is shown as it stands.
// - Numbered inserts %1 to %9 (the text sink's messages of both cores): the Windows message
//   formatter's syntax, with only the inserts the caller gave. An insert the text names but was
//   not given, a text insert that is no readable text, and an insert format this formatter does
//   not carry out are shown as they stand.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>

namespace rgw::coreui {

// The text with `insert` in place of its first "%s", written into out (at most size - 1
// characters and the NUL; a longer result is cut). Without an insert (null), or with one that
// is no NUL-terminated text in readable memory, the text is copied as it stands. The length.
size_t InsertFirstText(const char* text, const char* insert, char* out, size_t size);

constexpr size_t kMaxInserts = 9;  // %1 to %9

// The text with its numbered inserts, each a 32-bit word (a text pointer or a number):
// - %1 to %9, optionally with a format between two "!" (flags "-+ #0", a width, a precision,
//   "h" or "l", then one of d i u x X o c s; "s" when none is given): the insert of that
//   number, when one of the `count` words was given for it;
// - %0 ends the text; %n is a line break (CR LF), %r a carriage return, %t a tab; a "%"
//   followed by any other character gives that character ("%%" a "%");
// - line feeds and carriage returns of the text come out as CR LF.
// False when the text cannot be formatted: a "%" at its very end, or an insert format without
// its closing "!". The result is cut to size - 1 characters and always NUL-terminated.
bool FormatInserts(const char* text, const uint32_t* inserts, size_t count, char* out,
                   size_t size);

// The insert words of a variable argument list: the kMaxInserts words that follow in the
// caller's argument area, as far as they lie in readable memory (a list carries no count, so
// that is as many as such a list can give). The number of words copied.
size_t CopyInsertWords(va_list inserts, uint32_t (&words)[kMaxInserts]);

}  // namespace rgw::coreui
