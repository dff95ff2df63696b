// Key sets in the core settings file NeskCore.CFG, as both cores keep them: under [Keys] the
// application's name = its module path; in the application's own section Code<i> (integer
// key code) and Name<i> (at most 31 characters) for entries 0, 1, ... up to the first code 0.
// The settings service differs between the simulators and is handed in.
#pragma once

#include <cstddef>
#include <cstdint>

namespace rgw::coreui {

// One key: code = (modifiers << 8) | virtual key, modifier bit 0 Shift, bit 1 Ctrl.
struct KeySet {
  uint32_t code;
  char name[32];
};
static_assert(offsetof(KeySet, code) == 0);
static_assert(offsetof(KeySet, name) == 4);
static_assert(sizeof(KeySet) == 36);

constexpr uint32_t kModifierShift = 1;
constexpr uint32_t kModifierCtrl = 2;

class KeySetSettings {
 public:
  // A missing text leaves the buffer empty; a missing integer reads as 0.
  virtual void ReadText(const char* section, const char* key, char* text, uint32_t room) = 0;
  virtual int32_t ReadInt(const char* section, const char* key) = 0;
  virtual void WriteText(const char* section, const char* key, const char* text) = 0;
  virtual void WriteInt(const char* section, const char* key, int32_t value) = 0;
  virtual void DeleteSection(const char* section) = 0;

 protected:
  ~KeySetSettings() = default;
};

// 0 when Keys/application is empty or missing (read with `pathRoom` bytes); else the count
// entries are cleared and read; the result is the index of the first code 0, or count + 1
// when all were read (1 when count is below 1).
int32_t ReadKeySetFrom(KeySetSettings& settings, const char* application, KeySet* entries,
                       int32_t count, uint32_t pathRoom);

// Deletes the application's section, writes Keys/application = module path and every entry;
// returns the count.
int32_t WriteKeySetTo(KeySetSettings& settings, const char* application, const char* modulePath,
                      const KeySet* entries, int32_t count);

}  // namespace rgw::coreui
