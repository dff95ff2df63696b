// Test helper: builds link messages as byte vectors, little-endian, field by field.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "link/link_header.h"

namespace rgw::link::test {

using Bytes = std::vector<uint8_t>;

// Builds a message by appending to one byte vector: the constructor writes the header word, and
// chained calls add fields in call order. Counts and lengths are not worked out, so a test can
// state wrong ones.
struct MessageBytes {
  Bytes b;
  MessageBytes(uint16_t channel, uint16_t kind) { U32(HeaderWord(channel, kind)); }
  MessageBytes& U16(uint32_t v) {
    b.push_back(v & 0xFF);
    b.push_back((v >> 8) & 0xFF);
    return *this;
  }
  // Low half first: 0x00010009 becomes 09 00 01 00.
  MessageBytes& U32(uint32_t v) { return U16(v & 0xFFFF).U16(v >> 16); }
  MessageBytes& Text(const std::string& t) {
    b.insert(b.end(), t.begin(), t.end());
    b.push_back(0);
    return *this;
  }
  MessageBytes& Fill(size_t n, uint8_t v = 0xAB) {
    b.insert(b.end(), n, v);
    return *this;
  }
  operator Bytes() const { return b; }
};

inline Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

}  // namespace rgw::link::test
