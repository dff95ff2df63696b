// From a sound name to a filled DirectSound buffer (see sound_file.h).
#include "sound_file.h"

#include <cstring>

namespace neskcore {
namespace {

constexpr char kSoundFolder[] = "SOUND\\";
constexpr char kDefaultExtension[] = ".WAV";

}  // namespace

bool SoundPath(const char* name, const char* simFolder, char (&path)[kSoundPathSize]) {
  if (!name || !*name) return false;
  path[0] = '\0';
  size_t length = 0;
  // Each piece is refused whole if it and its NUL do not fit: with 260 bytes, a total of 259
  // characters passes and 260 fails. Copying n + 1 bytes keeps the path terminated after every
  // step.
  auto append = [&](const char* text) {
    const size_t n = std::strlen(text);
    if (length + n >= kSoundPathSize) return false;
    std::memcpy(path + length, text, n + 1);
    length += n;
    return true;
  };
  const char* lastSlash = std::strrchr(name, '\\');
  if (!lastSlash) {
    if ((simFolder && !append(simFolder)) || !append(kSoundFolder)) return false;
  }
  if (!append(name)) return false;
  // Only the part after the last backslash is searched, so a dot in a folder name does not count:
  // "my.set\horn" becomes "my.set\horn.WAV".
  if (!std::strchr(lastSlash ? lastSlash + 1 : name, '.')) return append(kDefaultExtension);
  return true;
}

SoundFileError SoundFile::Open() {
  if (!file.ok()) return SoundFileError::kNotFound;
  return ReadWaveHeader(file, &header) ? SoundFileError::kNone : SoundFileError::kInvalidFormat;
}

// Samples are read from the file's current position, so Open must have returned kNone first, with
// no other read or seek in between.
template <class Device>
IDirectSoundBuffer* FillSoundBuffer(Device* device, SoundFile& sound, DWORD capabilities,
                                    LONG volume) {
  if (!device) return nullptr;
  DSBUFFERDESC description = {};
  description.dwSize = sizeof description;
  description.dwFlags = capabilities;
  description.dwBufferBytes = sound.header.dataSize;
  description.lpwfxFormat = &sound.header.format;
  IDirectSoundBuffer* buffer = nullptr;
  if (FAILED(device->CreateSoundBuffer(&description, &buffer, nullptr)) || !buffer) return nullptr;

  void* first = nullptr;
  void* second = nullptr;
  DWORD firstBytes = 0;
  DWORD secondBytes = 0;
  bool filled = false;
  // The lock starts at offset 0, so it does not wrap and the first part can hold every sample.
  if (SUCCEEDED(buffer->Lock(0, sound.header.dataSize, &first, &firstBytes, &second,
                             &secondBytes, DSBLOCK_ENTIREBUFFER))) {
    filled = first && firstBytes >= sound.header.dataSize &&
             sound.file.ReadAll(first, sound.header.dataSize);
    // Unlocking happens even after a failed read, before the buffer is released below.
    if (FAILED(buffer->Unlock(first, firstBytes, second, secondBytes))) filled = false;
  }
  if (!filled || FAILED(buffer->SetVolume(volume))) {
    buffer->Release();
    return nullptr;
  }
  return buffer;
}

// The template's body is visible only in this source file, so other files can link only against
// the device types instantiated here.
template IDirectSoundBuffer* FillSoundBuffer<IDirectSound>(IDirectSound*, SoundFile&, DWORD,
                                                            LONG);
template IDirectSoundBuffer* FillSoundBuffer<IDirectSound8>(IDirectSound8*, SoundFile&, DWORD,
                                                             LONG);

}  // namespace neskcore
