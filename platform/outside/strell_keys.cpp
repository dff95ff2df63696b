// Stand-in of the key-assignment library Strell.dll, which the FSX core loads, calls once
// through its export ordinal 1 with (service table, main window, settings file) and frees.
// It records the call and the core's key set as the services read it. When the test names a
// new key code in RGW_STRELL_NEW_CODE, it stores that code for the core's own key ("Neskora
// CORE", keeping the name and the [Keys] value) through `WriteKeySet` and sends the main window
// a WM_KEYDOWN with key 0, which makes the core read its hot key again - all within the call,
// as the core frees the library as soon as it returns.
#include <windows.h>

#include <cstdint>

#include "fsx/module_header.h"
#include "outside_record.h"

namespace {

struct KeySet {
  uint32_t code;
  char name[32];
};
using ReadKeySetFn = int32_t(__stdcall*)(const char* application, KeySet* entries, int32_t count);
using WriteKeySetFn = int32_t(__stdcall*)(const char* application, const char* path,
                                          const KeySet* entries, int32_t count);
constexpr char kCoreApplication[] = "Neskora CORE";

}  // namespace

extern "C" int32_t __stdcall AssignKeys(const nscx::CoreServiceTable* services, HWND mainWindow,
                                        const char* settingsFile) {
  rgw::outside::Record("strell assign window=%d file=%s", mainWindow != nullptr ? 1 : 0,
                       settingsFile ? settingsFile : "(null)");
  if (!services) return 0;
  auto read = nscx::ServiceAt<ReadKeySetFn>(services, nscx::kReadKeySet);
  auto write = nscx::ServiceAt<WriteKeySetFn>(services, nscx::kWriteKeySet);
  KeySet keys[2] = {};
  const int32_t n = read(kCoreApplication, keys, 2);
  rgw::outside::Record("strell read %d code=%X name=%s", n, keys[0].code, keys[0].name);
  const long newCode = rgw::outside::Setting("RGW_STRELL_NEW_CODE", 0);
  if (newCode != 0 && n >= 1) {
    char path[260] = {};
    GetPrivateProfileStringA("Keys", kCoreApplication, "", path, sizeof path, settingsFile);
    keys[0].code = static_cast<uint32_t>(newCode);
    const int32_t written = write(kCoreApplication, path, keys, 1);
    rgw::outside::Record("strell write %d code=%X path=%s", written, keys[0].code, path);
    SendMessageA(mainWindow, WM_KEYDOWN, 0, 0);
  }
  return 1;
}
