// A module that NeskCore loads through a `ModuleSlot` in the tests (in place of NeskNET or the
// Player module). What it is asked is recorded in environment variables of the process, which
// outlive the module when the core unloads it:
//   service 0: version; answers RGW_PROBE_VERSION (hex, default 0x2000000), counts PROBE_V
//   service 1: start; counts PROBE_START, answers 1 (and sets flags bit 4, so that it stays
//              loaded, when RGW_PROBE_STAY is set)
//   service 2: sets flags bit 4 and answers argument + 1
//   service 3: clears the flags word (asks to be unloaded) and answers 7
#include <windows.h>

#include <cstdio>
#include <cstdlib>

#include "fs2004/module_records.h"

namespace {

void Count(const char* name) {
  char text[16] = "0";
  GetEnvironmentVariableA(name, text, sizeof text);
  std::snprintf(text, sizeof text, "%d", std::atoi(text) + 1);
  SetEnvironmentVariableA(name, text);
}

uint32_t __stdcall Version(uint32_t, uint32_t*) {
  Count("PROBE_V");
  char text[16] = {};
  if (GetEnvironmentVariableA("RGW_PROBE_VERSION", text, sizeof text) == 0) return 0x2000000;
  return static_cast<uint32_t>(std::strtoul(text, nullptr, 16));
}
uint32_t __stdcall Start(uint32_t, uint32_t* flags) {
  Count("PROBE_START");
  if (flags && GetEnvironmentVariableA("RGW_PROBE_STAY", nullptr, 0) != 0) *flags |= 0x10;
  return 1;
}
uint32_t __stdcall Mark(uint32_t argument, uint32_t* flags) {
  *flags |= 0x10;
  return argument + 1;
}
uint32_t __stdcall Leave(uint32_t, uint32_t* flags) {
  *flags = 0;
  return 7;
}
void __stdcall Init() { Count("PROBE_INIT"); }
void __stdcall Deinit() { Count("PROBE_DEINIT"); }

}  // namespace

extern "C" {
extern const rgw::fs9::LinkageRecord<5> Linkage;
const rgw::fs9::LinkageRecord<5> Linkage = {
    {rgw::fs9::kNoModuleId, &Init, &Deinit, 0, 0, rgw::fs9::kLinkageVersion},
    {reinterpret_cast<const void*>(&Version), reinterpret_cast<const void*>(&Start),
     reinterpret_cast<const void*>(&Mark), reinterpret_cast<const void*>(&Leave), nullptr}};
rgw::fs9::ImportEntry ImportTable[] = {{rgw::fs9::kHostServicesModule, nullptr},
                                       {rgw::fs9::kNoModuleId, nullptr}};
}
