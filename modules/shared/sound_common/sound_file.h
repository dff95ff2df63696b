// Sound files as both cores load them: the path of a sound name (a bare name is looked up in
// the simulator's "SOUND\" folder, ".WAV" is added to a file name without an extension), and
// a DirectSound buffer holding the file's samples. The cores keep their own sound lists and
// device; this file owns only the way from a name to a filled buffer.
#pragma once

#include <windows.h>
#include <mmsystem.h>
#include <dsound.h>
// The multimedia header names a PlaySound of its own; both cores have a service of that name.
#undef PlaySound

#include <cstddef>

#include "file_handle.h"
#include "wav_file.h"

namespace neskcore {

constexpr size_t kSoundPathSize = MAX_PATH;

// "SOUND\" below `simFolder` (which ends with "\"; null = the current folder) for a name
// without "\", the name itself otherwise; ".WAV" after a file-name part without a ".". False
// for a null or empty name and for a path that does not fit (a cut path could name another
// file).
bool SoundPath(const char* name, const char* simFolder, char (&path)[kSoundPathSize]);

// Why a sound file gave no samples.
enum class SoundFileError { kNone, kNotFound, kInvalidFormat };

// An open sound file positioned at its first sample byte, with the format of its samples.
struct SoundFile {
  explicit SoundFile(const char* path) : file(path) {}
  // Reads the chunks up to the samples; kNotFound when the file did not open.
  SoundFileError Open();
  FileHandle file;
  WaveHeader header = {};
};

// A secondary buffer of the file's format and size with the given capabilities, filled with
// its samples (the buffer is locked whole, and the first locked part must hold them all) and
// set to `volume`; null on any failure, with nothing left behind. `Device` is IDirectSound or
// IDirectSound8.
template <class Device>
IDirectSoundBuffer* FillSoundBuffer(Device* device, SoundFile& sound, DWORD capabilities,
                                    LONG volume);

}  // namespace neskcore
