// Key sets in the core settings file NeskCore.CFG: one section per application with
// Code<i>/Name<i>, and the application's module path under [Keys]. The key-assignment dialog
// belongs here too; for now it reports that it cannot be prepared.
#include "hotkeys.h"

#include <cstdio>
#include <cstring>

#include "core_resources.h"
#include "dialogs.h"
#include "sim_imports.h"

namespace neskcore {
namespace {
constexpr char kKeysSection[] = "Keys";
constexpr int kPathTextSize = 260;
}  // namespace

int32_t __stdcall ReadKeySet(const char* application, KeySet* entries, int32_t count) {
  if (!application) return 0;
  char modulePath[kPathTextSize] = {};
  sim::ReadSettingText(kCoreSettingsPath, kKeysSection, application, modulePath,
                       sizeof modulePath);
  if (modulePath[0] == '\0') return 0;
  if (count < 1 || !entries) return 1;
  std::memset(entries, 0, sizeof(KeySet) * static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    char key[16];
    std::snprintf(key, sizeof key, "Code%d", static_cast<int>(i));
    entries[i].code = static_cast<uint32_t>(sim::ReadSettingInt(kCoreSettingsPath, application, key, 0));
    if (entries[i].code == 0) return i;
    std::snprintf(key, sizeof key, "Name%d", static_cast<int>(i));
    sim::ReadSettingText(kCoreSettingsPath, application, key, entries[i].name,
                         sizeof entries[i].name);
    entries[i].name[sizeof entries[i].name - 1] = '\0';
  }
  return count + 1;
}

int32_t __stdcall WriteKeySet(const char* application, const char* modulePath,
                              const KeySet* entries, int32_t count) {
  if (!application || !modulePath) return 0;
  sim::DeleteSettingSection(kCoreSettingsPath, application);
  sim::WriteSettingText(kCoreSettingsPath, kKeysSection, application, modulePath);
  for (int32_t i = 0; entries && i < count; ++i) {
    char key[16];
    std::snprintf(key, sizeof key, "Code%d", static_cast<int>(i));
    sim::WriteSettingInt(kCoreSettingsPath, application, key, static_cast<int32_t>(entries[i].code));
    char name[sizeof entries[i].name + 1] = {};
    std::memcpy(name, entries[i].name, sizeof entries[i].name);
    std::snprintf(key, sizeof key, "Name%d", static_cast<int>(i));
    sim::WriteSettingText(kCoreSettingsPath, application, key, name);
  }
  return count;
}

int32_t ShowKeyAssignments() {
  CoreMessage(IDS_CAPTION_ERROR, IDS_KEYS_DIALOG_FAILED, nullptr, 0);
  return 0;
}

}  // namespace neskcore
