// Stand-in of the outside FSX network module NeskNET_AP.dll: the header words the FSX core
// fills (9 and 10: its log routines) and calls (11 attach, 12 server start, 15 delivery of a
// link WM_COPYDATA). Every call is recorded and also logged through the core's log routines,
// so a test sees that they reached the module. The attach and start results come from
// RGW_OUTSIDE_NET_ATTACH and RGW_OUTSIDE_NET_START (0 = done by default); the delivery
// answers 0x4E000000 + the message's byte count, so the sender sees the module's answer.
#include <windows.h>

#include <cstdint>

#include "fsx/module_header.h"
#include "fsx/fsx_interface.h"
#include "outside_record.h"

namespace {

using namespace nscx;

int32_t __stdcall NetInit();
int32_t __stdcall NetDeinit();
int32_t __stdcall NetAttach(HWND window, uint32_t* scratch);
int32_t __stdcall NetStartServer(const char* address, int32_t port);
int32_t __stdcall NetDeliver(HWND sender, const COPYDATASTRUCT* data);

}  // namespace

// Words 0 to 15 (export ordinal 1).
extern "C" uint32_t NetHeaderWords[16];

namespace {

constexpr uint32_t kLogWord = 9, kLogFormatWord = 10;
constexpr uint32_t kDeliverAnswer = 0x4E000000;

void LogInfo(const char* format, uint32_t a, uint32_t b) {
  auto logf = reinterpret_cast<rgw::fsx::LogFormatRoutineFn>(NetHeaderWords[kLogFormatWord]);
  if (logf) logf(format, 4, a, b);
}

int32_t __stdcall NetInit() {
  rgw::outside::Record("net init services %s", NetHeaderWords[1] ? "set" : "0");
  return static_cast<int32_t>(rgw::outside::Setting("RGW_OUTSIDE_NET_INIT", 0));
}

int32_t __stdcall NetDeinit() {
  rgw::outside::Record("net deinit");
  return 0;
}

int32_t __stdcall NetAttach(HWND window, uint32_t* scratch) {
  const long result = rgw::outside::Setting("RGW_OUTSIDE_NET_ATTACH", 0);
  rgw::outside::Record("net attach %08X scratch %s log %s result %ld",
                       static_cast<unsigned>(reinterpret_cast<uintptr_t>(window)),
                       scratch ? "set" : "0",
                       NetHeaderWords[kLogWord] && NetHeaderWords[kLogFormatWord] ? "set" : "0",
                       result);
  if (auto log = reinterpret_cast<rgw::fsx::LogRoutineFn>(NetHeaderWords[kLogWord]))
    log("NeskNET_AP attach\r\n", 4);
  LogInfo("NeskNET_AP window %1!08X! result %2!d!\r\n",
          static_cast<uint32_t>(reinterpret_cast<uintptr_t>(window)), static_cast<uint32_t>(result));
  return static_cast<int32_t>(result);
}

int32_t __stdcall NetStartServer(const char* address, int32_t port) {
  const long result = rgw::outside::Setting("RGW_OUTSIDE_NET_START", 0);
  rgw::outside::Record("net start '%s' %d result %ld", address ? address : "(null)",
                       static_cast<int>(port), result);
  return static_cast<int32_t>(result);
}

int32_t __stdcall NetDeliver(HWND sender, const COPYDATASTRUCT* data) {
  rgw::outside::Record("net deliver from %08X bytes %lu",
                       static_cast<unsigned>(reinterpret_cast<uintptr_t>(sender)),
                       data ? static_cast<unsigned long>(data->cbData) : 0ul);
  return static_cast<int32_t>(kDeliverAnswer + (data ? data->cbData : 0));
}

}  // namespace

uint32_t NetHeaderWords[16] = {
    0,
    0,
    kInterfaceVersionHighest,
    0x00020003,
    reinterpret_cast<uint32_t>("Neskora NET"),
    1,
    reinterpret_cast<uint32_t>(&NetInit),
    reinterpret_cast<uint32_t>(&NetDeinit),
    0,
    0,  // 9: the core's LogRoutine
    0,  // 10: the core's LogFormatRoutine
    reinterpret_cast<uint32_t>(&NetAttach),
    reinterpret_cast<uint32_t>(&NetStartServer),
    0,
    0,
    reinterpret_cast<uint32_t>(&NetDeliver),
};
