// The FSX core's script threads and runner. Threads live in a host list in start order;
// starting and stopping never touch that list but queue a pending operation, which the runner
// applies first at its next call, so that scripts may start and stop threads (themselves
// included) while the runner walks the list. The runner is registered as the host's frequent
// callback from the first queued start until no thread is left; a removal queued while it is
// not registered waits for the next start.
//
// Timing: a waiting thread has the host scheduler's elapsed time taken off and does not run in
// the same call, even when its wait reaches 0 there; it runs at the next call.
#include "scripts.h"

#include "core_state.h"
#include "script_interpreter.h"
#include "sim_bindings.h"

namespace nscx {
namespace {

constexpr int kNestedRunLimit = 16;  // nested immediate runs (a script that runs itself)

struct PendingScriptOp {
  const uint8_t* start;
  const uint8_t* ip;
  uint32_t add;  // 1 = start, 0 = remove the thread whose key is start
};
static_assert(offsetof(PendingScriptOp, start) == 0);
static_assert(offsetof(PendingScriptOp, ip) == 4);
static_assert(offsetof(PendingScriptOp, add) == 8);
static_assert(sizeof(PendingScriptOp) == 12);

HostList threads = {0, 0, 4, sizeof(ScriptThread), 0, 0, nullptr};
HostList pending = {0, 0, 4, sizeof(PendingScriptOp), 0, 0, nullptr};
bool runnerRegistered = false;
int nestedRuns = 0;

const uint8_t* Code(uint32_t address) { return reinterpret_cast<const uint8_t*>(address); }

ScriptThread* FindThread(const void* key) {
  if (threads.count == 0) return nullptr;
  return static_cast<ScriptThread*>(
      sim::ListFind(&threads, 0, &key, sizeof key, offsetof(ScriptThread, start)));
}

bool Queue(const uint8_t* start, const uint8_t* ip, uint32_t add) {
  const PendingScriptOp op = {start, ip, add};
  return sim::ListAppend(&pending, &op) != nullptr;
}

void __stdcall ScriptRunner(uint32_t, uint32_t);

void UnregisterRunner() {
  if (runnerRegistered) sim::UnregisterCallback(rgw::fsx::kFrequent, &ScriptRunner);
  runnerRegistered = false;
}

void ApplyPending() {
  while (pending.count > 0) {
    const PendingScriptOp op = *reinterpret_cast<PendingScriptOp*>(pending.data);
    sim::ListRemove(&pending, pending.data);
    if (op.add) {
      // A script runs at most once at a time; an add without room is dropped.
      if (!FindThread(op.start)) {
        const ScriptThread thread = {op.ip, op.ip, 0};
        sim::ListAppend(&threads, &thread);
      }
    } else if (ScriptThread* thread = FindThread(op.start)) {
      sim::ListRemove(&threads, thread);
    }
  }
}

void __stdcall ScriptRunner(uint32_t, uint32_t) {
  ApplyPending();
  const rgw::fsx::SimState* state = sim::State();
  if (state && state->paused != 0) return;

  // Scripts only queue changes, so the list keeps its place and length during the walk.
  const uint32_t count = threads.count;
  for (uint32_t i = 0; i < count; ++i) {
    ScriptThread* thread = reinterpret_cast<ScriptThread*>(threads.data) + i;
    if (thread->wait > 0) {
      thread->wait -= static_cast<int32_t>(sim::Sched7());
    } else if (ScriptInterpreter(thread, neskcore::kNormalMode) == neskcore::kScriptEnded) {
      StopScript(sim::Word(thread->start));
    }
  }
  if (threads.count == 0) UnregisterRunner();
}

}  // namespace

int32_t __stdcall RunScriptNow(uint32_t script) {
  if (!script || nestedRuns >= kNestedRunLimit) return 1;
  ++nestedRuns;
  ScriptThread thread = {Code(script), Code(script), 0};
  ScriptInterpreter(&thread, neskcore::kImmediateMode);
  --nestedRuns;
  return 1;
}

int32_t __stdcall StartScript(uint32_t script) {
  if (!Queue(Code(script), Code(script), 1)) return 0;
  if (!runnerRegistered)
    runnerRegistered = sim::RegisterCallback(rgw::fsx::kFrequent, &ScriptRunner);
  return 1;
}

int32_t __stdcall StopScript(uint32_t key) {
  if (ScriptThread* thread = FindThread(Code(key))) thread->wait = neskcore::kWaitForever;
  Queue(Code(key), nullptr, 0);
  return 1;
}

void StopScriptRunner() {
  UnregisterRunner();
  sim::ListRelease(&threads);
  sim::ListRelease(&pending);
}

}  // namespace nscx
