// Walking the chunks of a RIFF/WAVE sound file (see wav_file.h). Every size read from the file
// is checked against what is left of it, and the walk takes a bounded number of steps, so a
// damaged file is refused instead of being read past its end or walked forever.
#include "wav_file.h"

#include <cstring>

namespace neskcore {
namespace {

constexpr uint32_t kFormatBytes = 18;      // the wave format as the buffer takes it
constexpr uint32_t kSmallestFormat = 16;   // a PCM "fmt " chunk without its extra-size word
constexpr uint16_t kPcm = WAVE_FORMAT_PCM;
constexpr int kMostChunks = 4096;

bool Is(const char (&id)[4], const char* name) { return std::memcmp(id, name, 4) == 0; }

}  // namespace

bool ReadWaveHeader(FileHandle& file, WaveHeader* header) {
  const uint64_t fileSize = file.size();
  if (!file.Rewind()) return false;
  bool riff = false;
  bool format = false;
  for (int step = 0; step < kMostChunks; ++step) {
    char id[4];
    if (!file.ReadAll(id, sizeof id)) return false;
    if (Is(id, "RIFF")) {
      uint32_t size;
      char form[4];
      if (!file.ReadAll(&size, sizeof size) || !file.ReadAll(form, sizeof form)) return false;
      if (!Is(form, "WAVE")) return false;
      riff = true;
    } else if (Is(id, "fmt ")) {
      uint32_t size;
      if (!file.ReadAll(&size, sizeof size)) return false;
      if (size < kSmallestFormat) return false;
      uint8_t bytes[kFormatBytes] = {};
      if (!file.ReadAll(bytes, kFormatBytes)) return false;
      std::memcpy(&header->format, bytes, kFormatBytes);
      if (header->format.wFormatTag != kPcm) return false;
      // A 16-byte chunk has no extra-size word: the two bytes read past it belong to the
      // next chunk, so the walk steps back over them.
      header->format.cbSize = 0;
      if (!file.Skip(static_cast<int64_t>(size) - kFormatBytes + (size & 1))) return false;
      format = true;
    } else if (Is(id, "LIST")) {
      return false;
    } else if (Is(id, "data")) {
      uint32_t size;
      if (!riff || !format || !file.ReadAll(&size, sizeof size)) return false;
      if (size > fileSize - file.position()) return false;
      header->dataSize = size;
      return true;
    } else {
      uint32_t size;
      if (!file.ReadAll(&size, sizeof size)) return false;
      const uint64_t padded = static_cast<uint64_t>(size) + (size & 1);  // chunks are word-aligned
      if (padded > fileSize - file.position()) return false;
      if (!file.Skip(static_cast<int64_t>(padded))) return false;
    }
  }
  return false;
}

}  // namespace neskcore
