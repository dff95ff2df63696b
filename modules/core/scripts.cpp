// Script threads and the script runner. Threads live in a host list in start order; starting
// and stopping never touch that list but queue a pending operation, which the runner applies
// first at its next call, so that scripts may start and stop threads (themselves included)
// while the runner walks the list. The runner is registered for the per-frame callback while
// threads exist or are queued.
//
// Timing: a thread whose wait is above 0 has the frame time taken off and does not run in the
// same call, even when its wait reaches 0 there; it runs at the next call. So a wait of
// n frame times runs the thread on the (n + 1)-th runner call.
#include "scripts.h"

#include <cstddef>

#include "script_interpreter.h"
#include "sim_imports.h"

namespace neskcore {
namespace {

constexpr uint32_t kPauseWord = 0x26C;      // u16 of the simulation state, nonzero = paused
constexpr uint32_t kFrameTimeWord = 0xC12;  // u16, last frame in 1/1536 s
constexpr int32_t kWaitUnitsPerSecond = 1536;
constexpr int32_t kTextTicksPerSecond = 18;
constexpr int kNestedRunLimit = 16;  // nested immediate runs (a script that runs itself)

struct PendingScriptOp {
  const uint8_t* start;
  const uint8_t* ip;
  void* argument;
  uint32_t add;  // 1 = start, 0 = remove the thread whose key is start
};
static_assert(offsetof(PendingScriptOp, start) == 0);
static_assert(offsetof(PendingScriptOp, ip) == 4);
static_assert(offsetof(PendingScriptOp, argument) == 8);
static_assert(offsetof(PendingScriptOp, add) == 12);
static_assert(sizeof(PendingScriptOp) == 16);

sim::HostList threads = {0, sizeof(ScriptThread), nullptr};
sim::HostList pending = {0, sizeof(PendingScriptOp), nullptr};
bool runnerRegistered = false;
int nestedRuns = 0;

ScriptThread* ThreadAt(uint32_t index) { return static_cast<ScriptThread*>(threads.Data) + index; }

ScriptThread* FindThread(const void* key) {
  if (threads.Count == 0) return nullptr;
  return static_cast<ScriptThread*>(sim::ListFind(&threads, &key, sizeof key));
}

uint32_t __stdcall ScriptRunner(uint32_t, uint32_t);

void RegisterRunner() {
  if (!runnerRegistered)
    runnerRegistered = sim::RegisterCallback(sim::kCallbackFrame, &ScriptRunner);
}

void UnregisterRunner() {
  if (runnerRegistered) sim::UnregisterCallback(sim::kCallbackFrame, &ScriptRunner);
  runnerRegistered = false;
}

bool Queue(const void* start, const void* ip, void* argument, uint32_t add) {
  const PendingScriptOp op = {static_cast<const uint8_t*>(start), static_cast<const uint8_t*>(ip),
                              argument, add};
  return sim::ListAppend(&pending, &op) != nullptr;
}

void ApplyPending() {
  while (pending.Count > 0) {
    const PendingScriptOp op = *static_cast<PendingScriptOp*>(pending.Data);
    sim::ListRemove(&pending, pending.Data);
    if (op.add) {
      if (!FindThread(op.start)) {
        const ScriptThread thread = {op.start, op.ip, op.argument, 0};
        sim::ListAppend(&threads, &thread);
      }
    } else if (ScriptThread* thread = FindThread(op.start)) {
      sim::ListRemove(&threads, thread);
    }
  }
  if (pending.Count == 0) sim::ListRelease(&pending);
}

uint32_t __stdcall ScriptRunner(uint32_t, uint32_t) {
  ApplyPending();
  const uint8_t* state = sim::StateBlock();
  auto word = [&](uint32_t offset) -> uint16_t {
    return state ? static_cast<uint16_t>(state[offset] | state[offset + 1] << 8) : 0;
  };
  if (word(kPauseWord) != 0) return 0;

  const int32_t frameTime = word(kFrameTimeWord);
  // Scripts only queue changes, so the list keeps its place and length during the walk.
  const uint32_t count = threads.Count;
  for (uint32_t i = 0; i < count; ++i) {
    ScriptThread* thread = ThreadAt(i);
    if (thread->wait > 0) {
      thread->wait -= frameTime;
    } else if (ScriptInterpreter(thread, kNormalMode) == kScriptEnded) {
      StopScript(thread->start);
    }
  }
  if (threads.Count == 0 && pending.Count == 0) UnregisterRunner();
  return 0;
}

}  // namespace

bool CreateScriptThread(const void* script, void* argument) {
  if (!Queue(script, script, argument, 1)) return false;
  RegisterRunner();
  return true;
}

int32_t __stdcall RunScriptNow(const void* script) {
  if (!script || nestedRuns >= kNestedRunLimit) return 1;
  ++nestedRuns;
  ScriptThread thread = {static_cast<const uint8_t*>(script), static_cast<const uint8_t*>(script),
                         nullptr, 0};
  ScriptInterpreter(&thread, kImmediateMode);
  --nestedRuns;
  return 1;
}

int32_t __stdcall StartScript(const void* script) {
  return CreateScriptThread(script, nullptr) ? 1 : 0;
}

int32_t __stdcall StopScript(const void* key) {
  if (ScriptThread* thread = FindThread(key)) thread->wait = kWaitForever;
  Queue(key, nullptr, nullptr, 0);
  return 1;
}

int32_t __stdcall SuspendScript(const void* key) {
  if (ScriptThread* thread = FindThread(key)) thread->wait = kWaitForever;
  return 1;
}

int32_t __stdcall ResumeScript(const void* key, uint32_t) {
  if (ScriptThread* thread = FindThread(key)) thread->wait = 0;
  return 1;
}

int32_t __stdcall SetScriptWait(const void* key, int32_t seconds) {
  ScriptThread* thread = FindThread(key);
  if (!thread) return 0;
  if (seconds > 0) {
    const int64_t wait = static_cast<int64_t>(seconds) * kWaitUnitsPerSecond;
    thread->wait = wait > kWaitForever ? kWaitForever : static_cast<int32_t>(wait);
  }
  return 1;
}

int32_t __stdcall ShowTimedText(const char* text, int32_t seconds, uint32_t style,
                                uint32_t option) {
  const int64_t ticks = static_cast<int64_t>(seconds) * kTextTicksPerSecond;
  const int32_t clamped = ticks > INT32_MAX   ? INT32_MAX
                          : ticks < INT32_MIN ? INT32_MIN
                                              : static_cast<int32_t>(ticks);
  sim::TimedText(text, style, static_cast<uint32_t>(clamped), option);
  return 1;
}

void StepObjectScript(const void* key) {
  ScriptThread* thread = FindThread(key);
  if (thread && ScriptInterpreter(thread, kNormalMode) == kScriptEnded) StopScript(key);
}

void ReleaseScripts() {
  UnregisterRunner();
  sim::ListRelease(&threads);
  sim::ListRelease(&pending);
}

}  // namespace neskcore
