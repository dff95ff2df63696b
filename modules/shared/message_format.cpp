// Message texts with their inserts (see core/message_format.h). Only the insert itself ever
// reaches a formatting routine, through a format built here from checked pieces.
#include "core/message_format.h"

#include <cstdio>
#include <cstring>
#include <type_traits>

#include "core/memory_guard.h"

namespace rgw::coreui {
namespace {

// Appends to a bounded, always NUL-terminated output; what does not fit is dropped.
class Output {
 public:
  Output(char* out, size_t size) : out_(out), size_(size) {
    if (size_) out_[0] = '\0';
  }
  void Put(char c) {
    if (length_ + 1 < size_) {
      out_[length_++] = c;
      out_[length_] = '\0';
    }
  }
  void Put(const char* text, size_t n) {
    for (size_t i = 0; i < n; ++i) Put(text[i]);
  }
  size_t length() const { return length_; }

 private:
  char* out_;
  size_t size_;
  size_t length_ = 0;
};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// An insert format between "!" and "!", checked and rebuilt as a printf conversion.
struct InsertFormat {
  char printf[24] = "%s";  // "%" flags width precision [h] conversion
  char conversion = 's';
};

// Digits of a width or precision; values beyond what any output can hold are cut to it.
const char* Number(const char* p, const char* end, unsigned* value) {
  constexpr unsigned kLargest = 1024;
  *value = 0;
  while (p < end && IsDigit(*p)) {
    *value = *value * 10 + static_cast<unsigned>(*p - '0');
    if (*value > kLargest) *value = kLargest;
    ++p;
  }
  return p;
}

// False for a format this formatter does not carry out (the insert is then shown as it stands).
bool ParseFormat(const char* spec, size_t n, InsertFormat* format) {
  const char* p = spec;
  const char* end = spec + n;
  char flags[6] = {};
  size_t flagCount = 0;
  while (p < end && std::strchr("-+ #0", *p) && flagCount < sizeof flags - 1)
    flags[flagCount++] = *p++;
  unsigned width = 0, precision = 0;
  const bool hasWidth = p < end && IsDigit(*p);
  p = Number(p, end, &width);
  bool hasPrecision = false;
  if (p < end && *p == '.') {
    hasPrecision = true;
    p = Number(p + 1, end, &precision);
  }
  bool half = false;
  if (p < end && (*p == 'h' || *p == 'l')) half = *p++ == 'h';
  if (p + 1 != end || !std::strchr("diuxXocs", *p)) return false;
  format->conversion = *p;
  char sizes[24] = {};
  int used = 0;
  if (hasWidth) used += std::snprintf(sizes + used, sizeof sizes - used, "%u", width);
  if (hasPrecision) std::snprintf(sizes + used, sizeof sizes - used, ".%u", precision);
  std::snprintf(format->printf, sizeof format->printf, "%%%s%s%s%c", flags, sizes,
                half && format->conversion != 'c' && format->conversion != 's' ? "h" : "",
                format->conversion);
  return true;
}

// The longest part of a text insert that is formatted: more than any output holds.
constexpr size_t kLongestInsertText = 1024;

// Formats one insert word; false when it cannot be shown (a text insert that is no text).
bool PutInsert(Output& output, const InsertFormat& format, uint32_t word) {
  char piece[2 * kLongestInsertText + 8];  // the longest text and the widest padding
  if (format.conversion == 's') {
    const char* text = reinterpret_cast<const char*>(static_cast<uintptr_t>(word));
    if (!text || !TextInReadableMemory(text)) return false;
    char part[kLongestInsertText + 1];
    const size_t length = strnlen(text, kLongestInsertText);
    std::memcpy(part, text, length);
    part[length] = '\0';
    std::snprintf(piece, sizeof piece, format.printf, part);
    output.Put(piece, std::strlen(piece));
    return true;
  }
  if (format.conversion == 'c')
    std::snprintf(piece, sizeof piece, format.printf, static_cast<int>(word & 0xFF));
  else if (format.conversion == 'd' || format.conversion == 'i')
    std::snprintf(piece, sizeof piece, format.printf, static_cast<int>(word));
  else
    std::snprintf(piece, sizeof piece, format.printf, static_cast<unsigned>(word));
  output.Put(piece, std::strlen(piece));
  return true;
}

}  // namespace

size_t InsertFirstText(const char* text, const char* insert, char* out, size_t size) {
  Output output(out, size);
  if (!text) return 0;
  const char* at = insert && TextInReadableMemory(insert) ? std::strstr(text, "%s") : nullptr;
  if (!at) {
    output.Put(text, std::strlen(text));
    return output.length();
  }
  output.Put(text, static_cast<size_t>(at - text));
  output.Put(insert, std::strlen(insert));
  output.Put(at + 2, std::strlen(at + 2));
  return output.length();
}

bool FormatInserts(const char* text, const uint32_t* inserts, size_t count, char* out,
                   size_t size) {
  Output output(out, size);
  if (!text) return true;
  for (const char* p = text; *p;) {
    if (*p == '\r' || *p == '\n') {
      p += (p[0] == '\r' && p[1] == '\n') ? 2 : 1;
      output.Put("\r\n", 2);
      continue;
    }
    if (*p != '%') {
      output.Put(*p++);
      continue;
    }
    const char* sequence = p++;
    const char c = *p;
    if (c == '\0') return false;  // a "%" at the very end
    if (c == '0') break;
    if (!IsDigit(c)) {
      if (c == 'n')
        output.Put("\r\n", 2);
      else if (c == 'r')
        output.Put('\r');
      else if (c == 't')
        output.Put('\t');
      else
        output.Put(c);
      ++p;
      continue;
    }
    unsigned number = static_cast<unsigned>(*p++ - '0');
    if (IsDigit(*p)) number = number * 10 + static_cast<unsigned>(*p++ - '0');
    InsertFormat format;
    bool understood = true;
    if (*p == '!') {
      const char* close = std::strchr(p + 1, '!');
      if (!close) return false;
      understood = ParseFormat(p + 1, static_cast<size_t>(close - p - 1), &format);
      p = close + 1;
    }
    const bool given = number >= 1 && number <= kMaxInserts && number <= count;
    if (!understood || !given || !PutInsert(output, format, inserts[number - 1]))
      output.Put(sequence, static_cast<size_t>(p - sequence));  // shown as it stands
  }
  return true;
}

size_t CopyInsertWords(va_list inserts, uint32_t (&words)[kMaxInserts]) {
  // On this 32-bit target a variable argument list is a pointer to the first of them.
  static_assert(std::is_pointer_v<va_list>);
  const auto* at = reinterpret_cast<const uint32_t*>(inserts);
  if (MemoryReadable(at, sizeof words)) {
    std::memcpy(words, at, sizeof words);
    return kMaxInserts;
  }
  size_t count = 0;  // near the end of the stack: as many words as are there
  while (count < kMaxInserts && MemoryReadable(at + count, sizeof *at)) {
    words[count] = at[count];
    ++count;
  }
  return count;
}

}  // namespace rgw::coreui
