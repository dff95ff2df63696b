// Test support: the bytes of RIFF chunks, for the sound files the sound tests write.
#pragma once

#include <cstdint>
#include <string>

namespace wavetest {

inline void Put32(std::string& s, uint32_t v) { s.append(reinterpret_cast<const char*>(&v), 4); }
inline void Put16(std::string& s, uint16_t v) { s.append(reinterpret_cast<const char*>(&v), 2); }

// id, size, body and the pad byte of an odd-sized body.
inline std::string Chunk(const char* id, const std::string& body) {
  std::string s(id, 4);
  Put32(s, static_cast<uint32_t>(body.size()));
  s += body;
  if (body.size() & 1) s += '\0';
  return s;
}

}  // namespace wavetest
