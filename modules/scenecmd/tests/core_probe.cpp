// A module in NeskCore's place for NeskChor's sound tests in the stand-in simulator: it
// carries NeskCore's module id and offers the sound services of NeskCore's service table,
// which log every call with its arguments ("CreateSound jetway 40 -7 1") and answer what the
// test sets through the probe's own exports. The other service slots are empty.
#include <windows.h>

#include <cstdio>
#include <string>

#include "core_services.h"

namespace {

std::string g_log;
int32_t g_moveAnswer = 0;
uintptr_t g_nextSound = 0x5000;

void Log(const std::string& line) { g_log += line + "\n"; }
std::string Hex(const void* p) {
  char text[16];
  std::snprintf(text, sizeof text, "%X", unsigned(reinterpret_cast<uintptr_t>(p)));
  return text;
}

void* __stdcall CreateSound(const char* name, int32_t range, int32_t volume, uint32_t flags) {
  Log("CreateSound " + std::string(name) + " " + std::to_string(range) + " " +
      std::to_string(volume) + " " + std::to_string(flags));
  if (!g_nextSound) return nullptr;
  void* sound = reinterpret_cast<void*>(g_nextSound);
  g_nextSound += 0x10;
  return sound;
}
int32_t __stdcall DeleteSound(void* sound) {
  Log("DeleteSound " + Hex(sound));
  return 1;
}
int32_t __stdcall PlaySound(void* sound, int32_t repeat) {
  Log("PlaySound " + Hex(sound) + " " + std::to_string(repeat));
  return 0;
}
int32_t __stdcall MoveSoundToEye(void* sound) {
  Log("MoveSoundToEye " + Hex(sound));
  return g_moveAnswer;
}
void __stdcall Init() {}
void __stdcall Deinit() {}

neskcore::CoreLinkage MakeLinkage() {
  neskcore::CoreLinkage l{};
  l.Head = {0x1954, &Init, &Deinit, 0, 0, rgw::fs9::kLinkageVersion};
  l.Services.CreateSound = &CreateSound;
  l.Services.DeleteSound = &DeleteSound;
  l.Services.PlaySound = &PlaySound;
  l.Services.MoveSoundToEye = &MoveSoundToEye;
  return l;
}

}  // namespace

extern "C" {
neskcore::CoreLinkage Linkage = MakeLinkage();
rgw::fs9::ImportEntry ImportTable[] = {{rgw::fs9::kNoModuleId, nullptr}};

// The calls so far, one a line; Take clears them.
const char* ProbeCalls() { return g_log.c_str(); }
void ProbeClear() { g_log.clear(); }
void ProbeSetMoveAnswer(int32_t answer) { g_moveAnswer = answer; }
void ProbeSetCreates(int32_t creates) { g_nextSound = creates ? 0x5000 : 0; }
}
