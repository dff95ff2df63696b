// Sound files: RIFF/WAVE files with PCM samples. This file owns walking their chunks up to
// the sample data; the sound service reads the samples from there into its buffers.
#pragma once

#include <windows.h>
#include <mmreg.h>

#include <cstdint>

#include "file_handle.h"

namespace neskcore {

// What a sound file holds before its samples: the wave format of the "fmt " chunk and the
// size of the "data" chunk, whose bytes all lie inside the file.
struct WaveHeader {
  WAVEFORMATEX format;
  uint32_t dataSize;
};

// Walks the chunks of an open file from its start: "RIFF" must name the form "WAVE", "fmt "
// must say PCM, a "LIST" chunk refuses the file, other chunks are skipped, and the walk stops
// at "data". On success the file is positioned at the first sample byte. False for a short
// read, a missing or unusable chunk, or data that would reach past the end of the file.
bool ReadWaveHeader(FileHandle& file, WaveHeader* header);

}  // namespace neskcore
