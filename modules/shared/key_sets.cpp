// Reading and writing key sets of the core settings file (see core/key_sets.h).
#include "core/key_sets.h"

#include <cstdio>
#include <cstring>

namespace rgw::coreui {
namespace {
// Keeps one section per application with numbered Code and Name keys, and the application's module
// path under the shared Keys section. The reader takes a non-empty module path as the sign that a
// set exists, then reads entries from 0 up to the first zero code.
constexpr char kKeysSection[] = "Keys";
constexpr uint32_t kLongestPathRoom = 260;
}  // namespace

// With room for 8 entries, three stored codes return 3 and eight return 9 (count + 1); a missing
// module path returns 0, and a call without an entry buffer returns 1.
int32_t ReadKeySetFrom(KeySetSettings& settings, const char* application, KeySet* entries,
                       int32_t count, uint32_t pathRoom) {
  if (!application) return 0;
  char modulePath[kLongestPathRoom] = {};
  settings.ReadText(kKeysSection, application, modulePath,
                    pathRoom < kLongestPathRoom ? pathRoom : kLongestPathRoom);
  if (modulePath[0] == '\0') return 0;
  if (count < 1 || !entries) return 1;
  std::memset(entries, 0, sizeof(KeySet) * static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    char key[16];
    std::snprintf(key, sizeof key, "Code%d", static_cast<int>(i));
    entries[i].code = static_cast<uint32_t>(settings.ReadInt(application, key));
    if (entries[i].code == 0) return i;
    std::snprintf(key, sizeof key, "Name%d", static_cast<int>(i));
    settings.ReadText(application, key, entries[i].name, sizeof entries[i].name);
    entries[i].name[sizeof entries[i].name - 1] = '\0';
  }
  return count + 1;
}

int32_t WriteKeySetTo(KeySetSettings& settings, const char* application, const char* modulePath,
                      const KeySet* entries, int32_t count) {
  if (!application || !modulePath) return 0;
  // Without this, a set cut from five keys to three would keep Code3 and Code4, and the reader
  // would run on into them.
  settings.DeleteSection(application);
  settings.WriteText(kKeysSection, application, modulePath);
  for (int32_t i = 0; entries && i < count; ++i) {
    char key[16];
    std::snprintf(key, sizeof key, "Code%d", static_cast<int>(i));
    settings.WriteInt(application, key, static_cast<int32_t>(entries[i].code));
    char name[sizeof entries[i].name + 1] = {};  // a name of 32 bytes without NUL stays bounded
    std::memcpy(name, entries[i].name, sizeof entries[i].name);
    std::snprintf(key, sizeof key, "Name%d", static_cast<int>(i));
    settings.WriteText(application, key, name);
  }
  return count;
}

}  // namespace rgw::coreui
