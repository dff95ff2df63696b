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
#include "script_threads.h"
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

// The simulator's lists and this core's records, for the shared thread lists.
struct Fs2004Threads {
  using List = sim::HostList;
  using Thread = ScriptThread;
  using Pending = PendingScriptOp;
  static void* Append(List& list, const void* element) { return sim::ListAppend(&list, element); }
  static void Remove(List& list, void* element) { sim::ListRemove(&list, element); }
  static void* Find(List& list, const void* key) { return sim::ListFind(&list, &key, sizeof key); }
  static uint32_t Count(const List& list) { return list.Count; }
  static void* Data(const List& list) { return list.Data; }
  static Thread MakeThread(const Pending& op) { return {op.start, op.ip, op.argument, 0}; }
  static Pending Removal(const void* key) {
    return {static_cast<const uint8_t*>(key), nullptr, nullptr, 0};
  }
  static bool IsAdd(const Pending& op) { return op.add != 0; }
};

sim::HostList threads = {0, sizeof(ScriptThread), nullptr};
sim::HostList pending = {0, sizeof(PendingScriptOp), nullptr};
ScriptThreadLists<Fs2004Threads> lists(threads, pending);
bool runnerRegistered = false;
int nestedRuns = 0;

ScriptThread* FindThread(const void* key) { return lists.Find(key); }

uint32_t __stdcall ScriptRunner(uint32_t, uint32_t);

void RegisterRunner() {
  if (!runnerRegistered)
    runnerRegistered = sim::RegisterCallback(sim::kCallbackFrame, &ScriptRunner);
}

void UnregisterRunner() {
  if (runnerRegistered) sim::UnregisterCallback(sim::kCallbackFrame, &ScriptRunner);
  runnerRegistered = false;
}

uint32_t __stdcall ScriptRunner(uint32_t, uint32_t) {
  lists.ApplyPending();
  sim::ListRelease(&pending);
  const uint8_t* state = sim::StateBlock();
  auto word = [&](uint32_t offset) -> uint16_t {
    return state ? static_cast<uint16_t>(state[offset] | state[offset + 1] << 8) : 0;
  };
  if (word(kPauseWord) != 0) return 0;

  const int32_t frameTime = word(kFrameTimeWord);
  lists.Walk([&] { return frameTime; },
             [](ScriptThread* thread) {
               return ScriptInterpreter(thread, kNormalMode) == kScriptEnded;
             });
  if (threads.Count == 0 && pending.Count == 0) UnregisterRunner();
  return 0;
}

}  // namespace

bool CreateScriptThread(const void* script, void* argument) {
  const uint8_t* start = static_cast<const uint8_t*>(script);
  if (!lists.Queue({start, start, argument, 1})) return false;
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
  lists.Stop(key);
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
