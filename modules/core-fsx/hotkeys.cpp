// The FSX core's key sets and its own hot key. The key sets are the shared ones of both cores
// (core/key_sets.h) on the host's settings service; the module path under [Keys] is read with
// room for 63 characters. The core's own application is "Neskora CORE", whose one key
// (Shift+Ctrl+W until the file says otherwise) cycles the interface windows; its [Keys] value
// names the loader's file, which is what the user installs.
#include "hotkeys.h"

#include <windows.h>


#include "core_resources.h"
#include "core_state.h"
#include "sim_bindings.h"

namespace nscx {
namespace {

constexpr char kCoreApplication[] = "Neskora CORE";
constexpr char kLoaderFile[] = "NeskCoreX.dll";
constexpr uint32_t kKeysPathRoom = 64;  // 63 characters and the NUL
constexpr uint32_t kDefaultHotKey = 0x357;  // Shift+Ctrl+W

class HostSettings final : public rgw::coreui::KeySetSettings {
 public:
  void ReadText(const char* section, const char* key, char* text, uint32_t room) override {
    if (room == 0) return;
    text[0] = '\0';  // a missing value leaves the host's out text as it is
    sim::ReadSettingText(section, key, text, room);
  }
  int32_t ReadInt(const char* section, const char* key) override {
    return sim::ReadSettingInt(section, key, 0);
  }
  void WriteText(const char* section, const char* key, const char* text) override {
    sim::WriteSettingText(section, key, text);
  }
  void WriteInt(const char* section, const char* key, int32_t value) override {
    sim::WriteSettingInt(section, key, value);
  }
  void DeleteSection(const char* section) override { sim::DeleteSettingSection(section); }
};
HostSettings settings;

KeySet coreHotKey = {kDefaultHotKey, {}};

}  // namespace

int32_t __stdcall ReadKeySet(const char* application, KeySet* entries, int32_t count) {
  return rgw::coreui::ReadKeySetFrom(settings, application, entries, count, kKeysPathRoom);
}

int32_t __stdcall WriteKeySet(const char* application, const char* filePath,
                              const KeySet* entries, int32_t count) {
  if (count <= 0) count = 0;
  return rgw::coreui::WriteKeySetTo(settings, application, filePath, entries, count);
}

void LoadCoreHotKey() {
  KeySet read = {};
  if (ReadKeySet(kCoreApplication, &read, 1) >= 1) {
    coreHotKey = read;
    return;
  }
  LoadStringA(Core.Instance, IDS_CORE_HOTKEY_NAME, coreHotKey.name, sizeof coreHotKey.name);
  char loader[kMaxRootLength + sizeof kLoaderFile];
  RootName(kLoaderFile, loader);
  WriteKeySet(kCoreApplication, loader, &coreHotKey, 1);
}

uint32_t CoreHotKeyCode() { return coreHotKey.code; }

}  // namespace nscx
