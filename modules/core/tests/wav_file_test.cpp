// The sound file reader on its own, over real files in a temporary folder: seeded random
// damage to a valid file (flipped bytes, cut ends, random chunk sizes, random bytes) must give
// a refusal or a header whose samples lie inside the file, never a crash or an endless walk.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <random>
#include <string>

#include "wav_file.h"
#include "wave_bytes.h"

using neskcore::FileHandle;
using neskcore::ReadWaveHeader;
using neskcore::WaveHeader;

namespace {

using wavetest::Chunk;
using wavetest::Put16;
using wavetest::Put32;

std::string ValidWave() {
  std::string format;
  Put16(format, 1);
  Put16(format, 2);
  Put32(format, 22050);
  Put32(format, 88200);
  Put16(format, 4);
  Put16(format, 16);
  std::string samples(400, '\0');
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<char>(i * 7);
  return Chunk("RIFF", "WAVE" + Chunk("fmt ", format) + Chunk("fact", "1234") +
                           Chunk("data", samples));
}

class TempFile {
 public:
  TempFile() {
    char folder[MAX_PATH];
    GetTempPathA(sizeof folder, folder);
    path_ = std::string(folder) + "rgw-wav-" + std::to_string(GetCurrentProcessId()) + ".wav";
  }
  ~TempFile() { DeleteFileA(path_.c_str()); }
  bool Write(const std::string& bytes) {
    HANDLE h = CreateFileA(path_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    const bool ok = WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written,
                              nullptr) && written == bytes.size();
    CloseHandle(h);
    return ok;
  }
  const char* path() const { return path_.c_str(); }

 private:
  std::string path_;
};

// Reads the header; when accepted, checks that the samples can be read whole from the file.
bool Accepted(TempFile& temp, const std::string& bytes, WaveHeader* header) {
  EXPECT_TRUE(temp.Write(bytes));
  FileHandle file(temp.path());
  EXPECT_TRUE(file.ok());
  if (!ReadWaveHeader(file, header)) return false;
  std::string samples(header->dataSize, '\0');
  EXPECT_TRUE(file.ReadAll(samples.data(), header->dataSize));
  EXPECT_EQ(header->format.wFormatTag, 1);
  EXPECT_EQ(header->format.cbSize, 0);
  return true;
}

TEST(WaveFile, TheValidFileGivesItsFormatAndSamples) {
  TempFile temp;
  WaveHeader header = {};
  const std::string bytes = ValidWave();
  ASSERT_TRUE(Accepted(temp, bytes, &header));
  EXPECT_EQ(header.dataSize, 400u);
  EXPECT_EQ(header.format.nChannels, 2);
  EXPECT_EQ(header.format.nSamplesPerSec, 22050u);
  EXPECT_EQ(header.format.wBitsPerSample, 16);
  // Every cut of the file is refused: the data chunk is the last thing in it.
  for (size_t length = 0; length < bytes.size(); ++length)
    EXPECT_FALSE(Accepted(temp, bytes.substr(0, length), &header)) << length;
}

TEST(WaveFile, SeededDamageNeverReadsPastTheFile) {
  TempFile temp;
  const std::string valid = ValidWave();
  int accepted = 0;
  for (uint32_t seed = 1; seed <= 300; ++seed) {
    std::mt19937 random(seed);
    std::string bytes = valid;
    switch (seed % 4) {
      case 0:  // flipped bytes
        for (int i = 0; i < 1 + static_cast<int>(random() % 6); ++i)
          bytes[random() % bytes.size()] = static_cast<char>(random());
        break;
      case 1: {  // a random size word at a chunk head
        const size_t heads[] = {4, 16, 40, 52};
        const uint32_t size = random() % 3 ? random() : random() % 64;
        bytes.replace(heads[random() % 4], 4, reinterpret_cast<const char*>(&size), 4);
        break;
      }
      case 2:  // a cut end after damage
        bytes[random() % bytes.size()] = static_cast<char>(random());
        bytes.resize(random() % bytes.size());
        break;
      default:  // random bytes behind a valid head
        bytes.resize(12);
        for (int i = 0; i < static_cast<int>(random() % 200); ++i)
          bytes += static_cast<char>(random());
        break;
    }
    WaveHeader header = {};
    if (Accepted(temp, bytes, &header)) ++accepted;
  }
  // Damage to the samples alone leaves the file readable, so some are accepted.
  EXPECT_GT(accepted, 0);
  EXPECT_LT(accepted, 300);
}

}  // namespace
