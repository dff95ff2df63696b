// The table of known message layouts (channel, kind, fixed head, how the full length follows
// from the head and the fields) and the length measurement built on it. The stream framer
// and every receiver that checks a message's fixed head use this one table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace rgw::link {

enum class LengthRule : uint8_t {
  Fixed,          // the head is the whole message
  DataReadForm,   // 26 bytes as the tools send it, or 28 with a 32-bit index
  CountU16At6,    // head + the u16 at byte 6
  CountU32At4,    // head + the u32 at byte 4
  CountU32At8,    // head + the u32 at byte 8
  TextList,       // head + header text + item texts, ended by an empty text
  TitleTextList,  // head + title text + header text + item texts, ended by an empty text
};

struct MessageLayout {
  uint16_t channel;
  uint16_t kind;
  uint16_t head;  // bytes of the fixed head, header included
  LengthRule rule;
};

// The layout of (channel, kind), or null when the table does not know it.
const MessageLayout* FindLayout(uint16_t channel, uint16_t kind);
std::span<const MessageLayout> AllLayouts();

// True when a received message holds a header and, for a known layout, its whole fixed head.
bool HasFixedHead(const void* message, size_t length);

// Length of the message at the front of a receive buffer.
struct Measure {
  enum class Status : uint8_t {
    NeedMore,    // the bytes so far do not tell the length yet
    Known,       // length holds the message length (it may exceed what is buffered)
    OverLimit,   // a text list runs on past MaxMessageLength without its end
  };
  Status status;
  uint64_t length;
};
// A message of an unknown layout is everything buffered.
Measure MeasureMessage(std::span<const uint8_t> buffered);

// Finds the end of the texts of a menu message; resumable, one byte at a time.
class TextListScanner {
 public:
  explicit TextListScanner(int leadingTexts = 1) : leading_(leadingTexts) {}
  // Returns true when this byte ends the list.
  bool Feed(uint8_t byte) {
    if (byte != 0) {
      ++current_;
      return false;
    }
    if (leading_ > 0) {
      --leading_;
    } else if (current_ == 0) {
      return true;
    }
    current_ = 0;
    return false;
  }

 private:
  int leading_;        // texts still to pass that may be empty (title, header line)
  size_t current_ = 0;  // bytes of the text being read
};

}  // namespace rgw::link
