// The outside FSX network module NeskNET_AP, loaded from "$bin\NeskNET_AP.dll" under the
// install root: after loading, the core writes its two log routines into header words 9 and
// 10, makes the core window and hands it to the module (word 11), and starts the module's TCP
// server (word 12) when the setting Net/StartTCP asks for it or a caller forces it. Both steps
// are remembered in `NetState` and retried at the next start until they succeed.
#include "net_module.h"

#include <windows.h>

#include "core_state.h"
#include "core_window.h"
#include "link/link_header.h"
#include "module_loader.h"
#include "sim_bindings.h"

namespace nscx {

ModuleSlot NetSlot = {nullptr, "$bin\\NeskNET_AP.dll", 0};

namespace {

constexpr uint32_t kLoadedFlag = 1u << 31;
constexpr uint32_t kWindowAttached = 1u << 0;
constexpr uint32_t kServerStarted = 1u << 1;
constexpr uint32_t kLogWord = 9;
constexpr uint32_t kLogFormatWord = 10;
constexpr uint32_t kAttachWord = 11;
constexpr uint32_t kStartServerWord = 12;
constexpr uint32_t kAddressSize = 20;

using AttachFn = int32_t(__stdcall*)(HWND window, uint32_t* scratch);
using StartServerFn = int32_t(__stdcall*)(const char* address, int32_t port);

uint32_t NetState = 0;

template <class Fn>
Fn NetWord(uint32_t word) {
  return reinterpret_cast<Fn>(static_cast<uintptr_t>(*HeaderWord(NetSlot.Header, word)));
}

}  // namespace

int32_t StartNetModule(uint32_t force) {
  if (!NetSlot.Header) {
    if (LoadModule(NetSlot.Path, &NetSlot.Header, Core.RootPath) != 0 || !NetSlot.Header)
      return -3;
    *HeaderWord(NetSlot.Header, kLogWord) = sim::Word(reinterpret_cast<void*>(Core.LogRoutine));
    *HeaderWord(NetSlot.Header, kLogFormatWord) =
        sim::Word(reinterpret_cast<void*>(Core.LogFormatRoutine));
    NetSlot.Flags |= kLoadedFlag;
  }
  CreateCoreWindow();
  if (!(NetState & kWindowAttached)) {
    uint32_t scratch = 0;
    auto attach = NetWord<AttachFn>(kAttachWord);
    if (attach && attach(CoreWindowHandle(), &scratch) == 0) NetState |= kWindowAttached;
  }
  if (NetState & kServerStarted) return 0;
  if (force == 0 && sim::ReadSettingInt("Net", "StartTCP", 0) == 0) return 0;
  char address[kAddressSize] = {};
  sim::ReadSettingText("Net", "IPAddr", address, sizeof address);
  const int32_t port = sim::ReadSettingInt("Net", "Port", rgw::link::DefaultPort);
  auto start = NetWord<StartServerFn>(kStartServerWord);
  if (start && start(address, port) == 0) NetState |= kServerStarted;
  return 0;
}

int32_t __stdcall GetNetModule(ModuleHeader** out) {
  if (StartNetModule(1) != 0 || !NetSlot.Header) return -1;
  if (out) *out = NetSlot.Header;
  return 0;
}

void StopNetModule() {
  UnloadHeader(&NetSlot.Header);
  DestroyCoreWindow();
  NetState = 0;
}

}  // namespace nscx
