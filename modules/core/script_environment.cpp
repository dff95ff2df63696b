// The core's environment of the script interpreter: each instruction's effect bound to the
// core service, simulator entry or animated-object service that carries it out, and the
// memory guard over this process. `ScriptInterpreter` runs threads on it.
#include <cstring>

#include "call_module.h"
#include "core/memory_guard.h"
#include "core_module.h"
#include "dialogs.h"
#include "menus.h"
#include "motion_objects.h"
#include "packages.h"
#include "script_interpreter.h"
#include "scripts.h"
#include "shell.h"
#include "sim_imports.h"
#include "sim_vars.h"
#include "sounds.h"

namespace neskcore {
namespace {

// Byte offset from the start of `sim::StateBlock()`; `ViewNumber` reads two bytes there.
constexpr uint32_t kViewWord = 0x336;  // u16 of the simulation state
constexpr uint32_t kScriptTextStyle = 4;

// Holds no data of its own: what a script changes lives in the simulator or in the core's
// services. Most overrides share their name with the free function they forward to, and the member
// hides it, so the `neskcore::` prefix is needed. Without it, `StartScript(script)` in the body
// would call itself without end.
class CoreScriptEnvironment final : public ScriptEnvironment {
 public:
  bool Readable(const void* address, uint32_t size) override {
    return rgw::MemoryReadable(address, size);
  }
  bool Writable(const void* address, uint32_t size) override {
    return rgw::MemoryWritable(address, size);
  }
  bool TextReadable(const char* text) override { return rgw::TextInReadableMemory(text); }
  bool Callable(const void* function) override { return rgw::MemoryExecutable(function); }

  uint32_t ReadSimVar(uint32_t address) override { return neskcore::ReadSimVar(address); }
  void WriteSimVar(uint32_t address, int32_t value) override {
    neskcore::WriteSimVar(address, value);
  }
  // Gives 0 when there is no state block, which a caller cannot tell from a stored 0.
  uint16_t ViewNumber() override {
    const uint8_t* state = sim::StateBlock();
    if (!state) return 0;
    uint16_t view;
    std::memcpy(&view, state + kViewWord, sizeof view);
    return view;
  }
  int32_t GeoValue(uint32_t x) override { return sim::GeoValue(0, x); }

  // The service's result, 0 when a package record gets no memory, is dropped here, so the script
  // runs on either way.
  void LoadPackages(const char* folder) override { neskcore::LoadPackages(folder); }
  void SetMenuItem(void* record, const char* text, const void* script, uint32_t flags) override {
    neskcore::SetMenuItem(record, text, script, flags);
  }
  // The service turns seconds into ticks at 18 a second and clamps to the 32-bit range: 5 seconds
  // become 90 ticks.
  void ShowTimedText(const char* text, int32_t seconds) override {
    neskcore::ShowTimedText(text, seconds, kScriptTextStyle, 0);
  }
  void PlaySoundFile(const char* name) override { neskcore::PlaySoundFile(name); }
  // The insert travels as a 32-bit number, so its address must fit in 32 bits.
  int32_t ShowMessageBox(const char* caption, const char* text, const void* insert,
                         uint32_t type) override {
    return neskcore::ShowMessageBox(CoreInstance(), caption, text,
                                    static_cast<uint32_t>(reinterpret_cast<uintptr_t>(insert)),
                                    type);
  }
  void LoadModule(ModuleSlot* slot) override { sim::LoadModule(slot); }
  void UnloadModule(ModuleSlot* slot) override { sim::UnloadModule(slot); }
  uint32_t CallModule(ModuleSlot* slot, int32_t n, uint32_t argument) override {
    return neskcore::CallModule(slot, n, argument);
  }
  int32_t ShellOpen(const char* document) override { return neskcore::ShellOpen(document); }
  int32_t ShowHtmlHelp(const char* file, uint32_t data) override {
    return neskcore::ShowHtmlHelp(file, data);
  }
  int32_t ShellOpenInSim(const char* file, const char* parameters, const char* folder,
                         uint32_t flags) override {
    return neskcore::ShellOpenInSim(file, parameters, folder, flags);
  }
  int32_t ReadSettingInt(const char* file, const char* section, const char* key,
                         int32_t preset) override {
    return sim::ReadSettingInt(file, section, key, preset);
  }
  void WriteSettingInt(const char* file, const char* section, const char* key,
                       int32_t value) override {
    sim::WriteSettingInt(file, section, key, value);
  }

  // Runs the script inside this call, on a temporary thread record outside the thread list. If it
  // yields, nothing resumes it later. A null script, or one started when 16 such runs are already
  // nested, is skipped silently.
  void RunScriptNow(const void* script) override { neskcore::RunScriptNow(script); }
  // Only queues the thread; its first instruction runs from a later `ScriptRunner` call. A failure
  // to queue is not passed on.
  void StartScript(const void* script) override { neskcore::StartScript(script); }
  void StopScript(const void* key) override { neskcore::StopScript(key); }
  // Sets the thread's wait to 0, which ends a timed wait as well as a suspension. The service
  // ignores `value`, and an unknown key changes nothing.
  void ResumeScript(const void* key, uint32_t value) override {
    neskcore::ResumeScript(key, value);
  }

  void AddMotionObject(void* record, const void* script) override {
    neskcore::AddMotionObject(record, script);
  }
  void RemoveMotionObject(void* record) override { neskcore::RemoveMotionObject(record); }
  void SetMotionParameter(void* record, uint32_t which, uint32_t value) override {
    neskcore::SetMotionParameter(record, which, value);
  }
  MotionObject* FindMotionObject(const void* record) override {
    return neskcore::FindMotionObject(record);
  }
  int32_t MotionClock() override { return neskcore::MotionClock(); }
  void TurnVector(uint32_t heading16, int64_t forward, int64_t right, int64_t* north,
                  int64_t* east) override {
    sim::TurnVector(heading16, forward, right, north, east);
  }
  // Uses only the position of the pose, and a different simulator entry from the `EastToLongitude`
  // in positions.cpp.
  int64_t EastToLongitude(int64_t east, const PoseBlock& at) override {
    return sim::EastToLongitude16(east, &at.position);
  }
};

}  // namespace

// Builds a fresh environment for each call, so a nested run through `RunScriptNow` shares no
// environment object with the outer one. The result matters to callers: `ScriptRunner` and
// `StepObjectScript` remove the thread on `kScriptEnded`, while `RunScriptNow` ignores it.
int32_t ScriptInterpreter(ScriptThread* thread, int32_t mode) {
  CoreScriptEnvironment environment;
  return RunScript(thread, mode, environment);
}

}  // namespace neskcore
