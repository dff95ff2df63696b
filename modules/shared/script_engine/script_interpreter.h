// The interpreter of the byte-coded scripts that run on script threads, shared by both cores:
// the thread record, the instruction set by name, the two dialects (the FS2004 core carries
// out the whole set; the FSX core a subset, some instructions with other operands), and the
// environment through which instructions reach a core's services, the simulator and the
// animated objects. The interpreter itself keeps no state; it works on any environment, so
// that it can be driven by either core or by a test.
#pragma once

#include <cstddef>
#include <cstdint>

#include "fs2004/module_records.h"
#include "motion_object.h"

namespace neskcore {

using rgw::fs9::ModuleSlot;

// One running script of the FS2004 core: 16 bytes, element of its thread list.
struct ScriptThread {
  const uint8_t* start;  // first instruction; also the thread's key
  const uint8_t* ip;     // next instruction
  void* argument;        // the animated object's record the script runs for, or 0
  int32_t wait;          // 1/1536 s; runs only at 0 or below
};
static_assert(offsetof(ScriptThread, start) == 0);
static_assert(offsetof(ScriptThread, ip) == 4);
static_assert(offsetof(ScriptThread, argument) == 8);
static_assert(offsetof(ScriptThread, wait) == 12);
static_assert(sizeof(ScriptThread) == 16);

constexpr int32_t kWaitForever = 0x7FFFFFFF;
constexpr int32_t kScriptEnded = 0;
constexpr int32_t kScriptYielded = 1;
constexpr int32_t kNormalMode = 0;
constexpr int32_t kImmediateMode = 1;

// The head of every instruction.
struct ScriptInstruction {
  uint16_t opcode;
  uint16_t length;  // of the whole instruction, in bytes
};
static_assert(sizeof(ScriptInstruction) == 4);

enum ScriptOp : uint16_t {
  kOpEnd = 0,
  kOpEnd1 = 1,
  kOpJump = 2,
  kOpSetVar = 3,
  kOpWriteSimVar = 4,
  kOpJumpIfVarIn = 5,
  kOpJumpIfSimVarIn = 6,
  kOpJumpIfVarOut = 7,
  kOpJumpIfSimVarOut = 8,
  kOpSwitch = 9,
  kOpGeoValue = 10,
  kOpLoadPackages = 11,
  kOpSetMenuItem = 13,
  kOpTimedTextSound = 15,
  kOpMessageBox = 16,
  kOpLoadSlot = 17,
  kOpUnloadSlot = 18,
  kOpCallModule = 19,
  kOpShellOpen = 23,
  kOpHtmlHelp = 24,
  kOpReadSetting = 25,
  kOpWriteSetting = 26,
  kOpRunScriptNow = 27,
  kOpStartScript = 28,
  kOpStopScript = 29,
  kOpAddMotionObject = 30,
  kOpSetMotionParameter = 32,
  kOpSetDrawData = 34,
  kOpSetPose = 38,
  kOpRemoveMotionObject = 43,
  kOpResumeScript = 44,
  kOpViewTextSound = 45,
  kOpShellOpenInSim = 46,
  kOpCallFunction = 47,
  kOpWait = 0x8000,
  kOpWaitUntilIn = 0x8001,
  kOpWaitWhileIn = 0x8002,
  kOpYield = 0x8003,
  kOpSuspend = 0x8004,
  kOpMove = 0x8005,
  kOpMoveRelative = 0x8007,
  kOpFollow = 0x8009,
  kOpAttach = 0x800A,
  kOpTurn = 0x800B,
};
// Opcodes from here on wait or move; immediate mode steps over them.
constexpr uint16_t kFirstWaitingOp = 0x8000;

// Which core's instruction set a script runs in. FSX carries out ops 0 to 3, 5, 7, 13, 18, 19,
// 25 to 28, 46 and 0x8000 and steps over the rest; there op 13 names the menu item by the
// package menu entry's item id, ops 19, 25 and 26 take a root variable at byte 20 (the folder
// that a leading "$" of a path stands for), and op 46 a root variable at byte 16 in place of
// the flags.
enum class ScriptDialect { kFs2004, kFsx };

// Bytes an instruction must have for its operands in a dialect; 0 = not an instruction of that
// set (stepped over). A known instruction shorter than this is stepped over without effect.
uint32_t ScriptOpMinimumLength(uint16_t opcode, ScriptDialect dialect = ScriptDialect::kFs2004);

// A function called by op 47: (thread's argument, address of the instruction, value).
using ScriptFunction = int32_t(__stdcall*)(void* argument, const void* instruction, int32_t value);

// What instructions act on. Texts are NUL-terminated 8-bit ANSI. The memory guard is every
// environment's own; each service has a neutral default (nothing done, 0), so that a core
// overrides what its dialect carries out.
class ScriptEnvironment {
 public:
  virtual ~ScriptEnvironment() = default;

  virtual ScriptDialect Dialect() const { return ScriptDialect::kFs2004; }

  // Memory guard: whether [address, address + size) may be read (or written), and whether a
  // NUL-terminated text starts there. A script whose instruction or operand lies outside such
  // memory ends at that instruction.
  virtual bool Readable(const void* address, uint32_t size) = 0;
  virtual bool Writable(const void* address, uint32_t size) = 0;
  virtual bool TextReadable(const char* text) = 0;
  virtual bool Callable(const void* function) = 0;

  virtual uint32_t ReadSimVar(uint32_t) { return 0; }
  virtual void WriteSimVar(uint32_t, int32_t) {}
  virtual uint16_t ViewNumber() { return 0; }    // the simulator's view word that op 45 compares
  virtual int32_t GeoValue(uint32_t) { return 0; }  // the geodesy entry that op 10 asks with (0, x)

  virtual void LoadPackages(const char*) {}
  // FS2004: record is the menu record; FSX: the package menu entry whose item id is meant.
  virtual void SetMenuItem(void* /*record*/, const char* /*text*/, const void* /*script*/,
                           uint32_t /*flags*/) {}
  virtual void ShowTimedText(const char*, int32_t /*seconds*/) {}
  virtual void PlaySoundFile(const char*) {}
  virtual int32_t ShowMessageBox(const char* /*caption*/, const char* /*text*/,
                                 const void* /*insert*/, uint32_t /*type*/) {
    return 0;
  }
  virtual void LoadModule(ModuleSlot*) {}
  virtual void UnloadModule(ModuleSlot*) {}
  virtual uint32_t CallModule(ModuleSlot*, int32_t /*n*/, uint32_t /*argument*/) { return 0; }
  virtual int32_t ShellOpen(const char*) { return 0; }
  virtual int32_t ShowHtmlHelp(const char*, uint32_t /*data*/) { return 0; }
  virtual int32_t ShellOpenInSim(const char* /*file*/, const char* /*parameters*/,
                                 const char* /*folder*/, uint32_t /*flags*/) {
    return 0;
  }
  // Settings file "<file>.CFG"; a missing key leaves the preset.
  virtual int32_t ReadSettingInt(const char* /*file*/, const char* /*section*/,
                                 const char* /*key*/, int32_t preset) {
    return preset;
  }
  virtual void WriteSettingInt(const char* /*file*/, const char* /*section*/,
                               const char* /*key*/, int32_t /*value*/) {}

  // FSX: the same with the value of the root variable (the text a leading "$" of the path
  // stands for, or 0).
  virtual uint32_t CallModuleWithRoot(ModuleSlot*, int32_t /*n*/, uint32_t /*argument*/,
                                      uint32_t /*root*/) {
    return 0;
  }
  virtual int32_t ReadSettingIntWithRoot(const char* /*file*/, const char* /*section*/,
                                         const char* /*key*/, int32_t preset, uint32_t /*root*/) {
    return preset;
  }
  virtual void WriteSettingIntWithRoot(const char* /*file*/, const char* /*section*/,
                                       const char* /*key*/, int32_t /*value*/,
                                       uint32_t /*root*/) {}
  virtual int32_t ShellOpenWithRoot(const char* /*file*/, const char* /*parameters*/,
                                    const char* /*folder*/, uint32_t /*root*/) {
    return 0;
  }

  virtual void RunScriptNow(const void*) {}
  virtual void StartScript(const void*) {}
  virtual void StopScript(const void*) {}
  virtual void ResumeScript(const void*, uint32_t /*value*/) {}

  virtual void AddMotionObject(void* /*record*/, const void* /*script*/) {}
  virtual void RemoveMotionObject(void*) {}
  virtual void SetMotionParameter(void* /*record*/, uint32_t /*which*/, uint32_t /*value*/) {}
  // The object registered for a record, or null.
  virtual MotionObject* FindMotionObject(const void*) { return nullptr; }
  virtual int32_t MotionClock() { return 0; }

  // Geodesy for turns: the vector (forward, right) turned by a 16-bit heading into north and
  // east (units kept), and the longitude difference of an east offset in 16.16 units at a
  // position.
  virtual void TurnVector(uint32_t /*heading16*/, int64_t /*forward*/, int64_t /*right*/,
                          int64_t* north, int64_t* east) {
    *north = 0;
    *east = 0;
  }
  virtual int64_t EastToLongitude(int64_t, const PoseBlock&) { return 0; }
};

// Most instructions one call runs without yielding; a script that runs longer never waits
// and would hold the simulator's thread for ever, so it ends there.
constexpr uint32_t kInstructionBudget = 100000;

// What one run works on, whatever a core's thread record looks like: the thread's ip and wait,
// updated in place (a service that parks the thread during the run is seen at the next
// instruction), and its argument (the animated object's record, or 0).
struct ScriptCursor {
  const uint8_t*& ip;
  int32_t& wait;
  void* argument;
};

// Runs the thread from its ip: 0 = the script ended (the caller removes the thread), 1 = the
// thread yielded. Mode 0 normal, 1 immediate (waiting and moving instructions are stepped
// over, so the script runs to its end in one call).
int32_t RunScript(ScriptCursor cursor, int32_t mode, ScriptEnvironment& environment);
inline int32_t RunScript(ScriptThread* thread, int32_t mode, ScriptEnvironment& environment) {
  if (!thread) return kScriptEnded;
  return RunScript(ScriptCursor{thread->ip, thread->wait, thread->argument}, mode, environment);
}

// The same with the FS2004 core's own environment.
int32_t ScriptInterpreter(ScriptThread* thread, int32_t mode);

}  // namespace neskcore
