// Test support: the bytes of RIFF chunks and of whole sound files, for the sound files the
// sound tests of both cores write.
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

// RIFF/WAVE bytes: 8-bit mono PCM at 8000 Hz with `samples` bytes of data; `before` is put
// between the format and the data chunks.
struct Wave {
  uint32_t samples = 16000;
  std::string form = "WAVE";
  uint16_t tag = 1;
  uint32_t formatSize = 16;
  std::string before;
  bool data = true;
  size_t cut = 0;  // bytes cut off the end
};

inline std::string WaveBytes(const Wave& w) {
  std::string format;
  Put16(format, w.tag);
  Put16(format, 1);      // channels
  Put32(format, 8000);   // samples a second
  Put32(format, 8000);   // bytes a second
  Put16(format, 1);      // block align
  Put16(format, 8);      // bits
  if (w.formatSize > 16) Put16(format, 0);
  format.resize(w.formatSize, '\0');
  std::string body = w.form + Chunk("fmt ", format) + w.before;
  if (w.data) body += Chunk("data", std::string(w.samples, '\x80'));
  std::string file = Chunk("RIFF", body);
  file.resize(file.size() - w.cut);
  return file;
}

}  // namespace wavetest
