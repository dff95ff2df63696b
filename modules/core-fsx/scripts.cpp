// The FSX core's script threads and runner, on the thread lists both cores share (threads in
// a host list in start order, starts and stops queued for the runner's next call). The runner
// is registered as the host's frequent callback from the first queued start until no thread
// is left; a removal queued while it is not registered waits for the next start.
//
// Timing: a waiting thread has the host scheduler's elapsed time taken off and does not run in
// the same call, even when its wait reaches 0 there; it runs at the next call.
#include "scripts.h"

#include "core_state.h"
#include "script_interpreter.h"
#include "script_threads.h"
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

// The host's lists and this core's records, for the shared thread lists.
struct FsxThreads {
  using List = HostList;
  using Thread = ScriptThread;
  using Pending = PendingScriptOp;
  static void* Append(List& list, const void* element) { return sim::ListAppend(&list, element); }
  static void Remove(List& list, void* element) { sim::ListRemove(&list, element); }
  static void* Find(List& list, const void* key) {
    return sim::ListFind(&list, 0, &key, sizeof key, offsetof(ScriptThread, start));
  }
  static uint32_t Count(const List& list) { return list.count; }
  static void* Data(const List& list) { return list.data; }
  static Thread MakeThread(const Pending& op) { return {op.ip, op.ip, 0}; }
  static Pending Removal(const void* key) { return {static_cast<const uint8_t*>(key), nullptr, 0}; }
  static bool IsAdd(const Pending& op) { return op.add != 0; }
};

HostList threads = {0, 0, 4, sizeof(ScriptThread), 0, 0, nullptr};
HostList pending = {0, 0, 4, sizeof(PendingScriptOp), 0, 0, nullptr};
neskcore::ScriptThreadLists<FsxThreads> lists(threads, pending);
bool runnerRegistered = false;
int nestedRuns = 0;

const uint8_t* Code(uint32_t address) { return reinterpret_cast<const uint8_t*>(address); }

void __stdcall ScriptRunner(uint32_t, uint32_t);

void UnregisterRunner() {
  if (runnerRegistered) sim::UnregisterCallback(rgw::fsx::kFrequent, &ScriptRunner);
  runnerRegistered = false;
}

void __stdcall ScriptRunner(uint32_t, uint32_t) {
  lists.ApplyPending();
  const rgw::fsx::SimState* state = sim::State();
  if (state && state->paused != 0) return;
  // The scheduler's elapsed time is asked for once per waiting thread.
  lists.Walk([] { return static_cast<int32_t>(sim::Sched7()); },
             [](ScriptThread* thread) {
               return ScriptInterpreter(thread, neskcore::kNormalMode) == neskcore::kScriptEnded;
             });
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
  if (!lists.Queue({Code(script), Code(script), 1})) return 0;
  if (!runnerRegistered)
    runnerRegistered = sim::RegisterCallback(rgw::fsx::kFrequent, &ScriptRunner);
  return 1;
}

int32_t __stdcall StopScript(uint32_t key) {
  lists.Stop(Code(key));
  return 1;
}

void StopScriptRunner() {
  UnregisterRunner();
  sim::ListRelease(&threads);
  sim::ListRelease(&pending);
}

}  // namespace nscx
