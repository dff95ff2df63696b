// A module in NeskCore's place for NeskChor's sound tests in the stand-in simulator: it
// carries NeskCore's module id and offers the sound services of a FakeCore, which log every
// call with its arguments ("CreateSound jetway 40 -7 1") and answer what the test sets
// through the probe's own exports. The other service slots are empty.
#include <windows.h>

#include <string>

#include "fake_core.h"

namespace {

using chor::test::FakeCore;

FakeCore g_core;
std::string g_log;

void __stdcall Init() {}
void __stdcall Deinit() {}

neskcore::CoreLinkage MakeLinkage() {
  neskcore::CoreLinkage l{};
  l.Head = {0x1954, &Init, &Deinit, 0, 0, rgw::fs9::kLinkageVersion};
  l.Services.CreateSound = &FakeCore::CreateSound;
  l.Services.DeleteSound = &FakeCore::DeleteSound;
  l.Services.PlaySound = &FakeCore::PlaySound;
  l.Services.MoveSoundToEye = &FakeCore::MoveSoundToEye;
  return l;
}

}  // namespace

extern "C" {
neskcore::CoreLinkage Linkage = MakeLinkage();
rgw::fs9::ImportEntry ImportTable[] = {{rgw::fs9::kNoModuleId, nullptr}};

// The calls since the last ProbeClear, one a line.
const char* ProbeCalls() {
  g_log.clear();
  for (const std::string& call : g_core.calls) g_log += call + "\n";
  return g_log.c_str();
}
void ProbeClear() { g_core.calls.clear(); }
void ProbeSetMoveAnswer(int32_t answer) { g_core.moveAnswer = answer; }
}
