// The byte-code interpreter of script threads, for both cores. It runs one thread from its ip
// until the script ends or has to wait, acting through a `ScriptEnvironment` in that
// environment's dialect; everything it keeps lives in the thread, in the script's own data and
// in the animated objects' records.
//
// Choices made here for what well-formed scripts never show:
// - Range tests (ops 5 to 8, 0x8001, 0x8002) compare as signed 32-bit numbers.
// - An instruction whose length is below 4 would never advance: the script ends there. So does
//   a script whose instruction or operand lies outside readable (or, for variables, writable)
//   memory, and a run of more than kInstructionBudget instructions without a wait.
// - A known instruction shorter than its operands is stepped over without effect; a switch
//   reads only the pairs inside its length; the texts of op 45 must end inside the instruction.
// - A turn over a duration of 0 takes no bank (no division).
#include "script_interpreter.h"

#include <cstring>

namespace neskcore {
namespace {

// RunScript fetches the instruction at the thread's ip, checks that its memory is readable and
// long enough for the op in the current dialect, runs it in one large switch and then moves ip by
// the Step the case chose. Instruction decodes operands as numbers or as addresses relative to
// itself, and small lambdas test such addresses before use. Motion ops only fill in the thread's
// MotionObject and park the thread; the movement itself is not advanced here. Parking ops set ip
// past themselves before returning, while an unmet condition wait leaves ip in place to be tested
// again.
constexpr uint32_t kModeDuration = 1u << 7;   // the move takes the duration operand
constexpr uint32_t kModeHeading = 1u << 6;    // the move turns the heading
constexpr uint32_t kModeLevelTurn = 1u << 8;  // a turn keeps the current bank
constexpr uint32_t kModeLateBankOut = 1u << 9;
// Length of the bank-in at the start of a turn, and the lead before its end at which the bank-out
// normally starts.
constexpr int32_t kBankTime = 0x10000;

// One table row. Its length covers the 4-byte head and the fixed operands, and its presence is
// also what makes the opcode known in that dialect.
struct MinimumLength {
  uint16_t opcode;
  uint16_t length;
};
// An op's length must reach the end of the last operand its case reads at a fixed offset, because
// the cases do not test that again. Variable parts count with their smallest form: 16 for a switch
// without pairs, 14 for op 45 with two empty texts (12 + two NULs).
constexpr MinimumLength kFs2004Lengths[] = {
    {kOpEnd, 4},
    {kOpEnd1, 4},
    {kOpJump, 8},
    {kOpSetVar, 12},
    {kOpWriteSimVar, 12},
    {kOpJumpIfVarIn, 20},
    {kOpJumpIfSimVarIn, 20},
    {kOpJumpIfVarOut, 20},
    {kOpJumpIfSimVarOut, 20},
    {kOpSwitch, 16},
    {kOpGeoValue, 12},
    {kOpLoadPackages, 8},
    {kOpSetMenuItem, 20},
    {kOpTimedTextSound, 16},
    {kOpMessageBox, 24},
    {kOpLoadSlot, 12},
    {kOpUnloadSlot, 12},
    {kOpCallModule, 20},
    {kOpShellOpen, 12},
    {kOpHtmlHelp, 16},
    {kOpReadSetting, 20},
    {kOpWriteSetting, 20},
    {kOpRunScriptNow, 8},
    {kOpStartScript, 8},
    {kOpStopScript, 8},
    {kOpAddMotionObject, 12},
    {kOpSetMotionParameter, 16},
    {kOpSetDrawData, 12},
    {kOpSetPose, 40},
    {kOpRemoveMotionObject, 8},
    {kOpResumeScript, 12},
    {kOpViewTextSound, 14},
    {kOpShellOpenInSim, 24},
    {kOpCallFunction, 16},
    {kOpWait, 8},
    {kOpWaitUntilIn, 16},
    {kOpWaitWhileIn, 16},
    {kOpYield, 4},
    {kOpSuspend, 4},
    {kOpMove, 48},
    {kOpMoveRelative, 48},
    {kOpFollow, 48},
    {kOpAttach, 44},
    {kOpTurn, 20},
};
// The FSX subset; ops 19, 25 and 26 carry a root variable at byte 20.
constexpr MinimumLength kFsxLengths[] = {
    {kOpEnd, 4},
    {kOpEnd1, 4},
    {kOpJump, 8},
    {kOpSetVar, 12},
    {kOpJumpIfVarIn, 20},
    {kOpJumpIfVarOut, 20},
    {kOpSetMenuItem, 20},
    {kOpUnloadSlot, 12},
    {kOpCallModule, 24},
    {kOpReadSetting, 24},
    {kOpWriteSetting, 24},
    {kOpRunScriptNow, 8},
    {kOpStartScript, 8},
    {kOpShellOpenInSim, 24},
    {kOpWait, 8},
};

// One instruction being executed.
class Instruction {
 public:
  // Does no checks: the caller must have found `length` bytes readable at `at`, and the accessors
  // trust their offsets to lie inside that length.
  Instruction(const uint8_t* at, uint32_t length) : at_(at), length_(length) {}
  const uint8_t* at() const { return at_; }
  uint32_t length() const { return length_; }
  // Copied bytewise because an instruction length need not be a multiple of 4, so operands may be
  // unaligned.
  uint32_t Imm(uint32_t offset) const {
    uint32_t value;
    std::memcpy(&value, at_ + offset, 4);
    return value;
  }
  int32_t Signed(uint32_t offset) const { return static_cast<int32_t>(Imm(offset)); }
  // A rel operand: the address instruction + offset.
  uint8_t* Rel(uint32_t offset) const {
    // The offset is signed, so data may lie before the code: 0xFFFFFFF0 in an instruction at
    // 0x5000 gives 0x4FF0. The result is an unchecked address.
    return const_cast<uint8_t*>(at_) + static_cast<int32_t>(Imm(offset));
  }
  // A rel operand that may be 0 (no address).
  uint8_t* RelOrNull(uint32_t offset) const { return Imm(offset) ? Rel(offset) : nullptr; }
  const uint8_t* Next() const { return at_ + length_; }
  // Counted from the start of the jumping instruction, not from its end; a displacement of 0 would
  // run the same instruction again.
  const uint8_t* Jump(uint32_t offset) const { return at_ + Signed(offset); }
  PoseBlock Pose(uint32_t offset) const {
    PoseBlock pose;
    std::memcpy(&pose, at_ + offset, sizeof pose);
    return pose;
  }

 private:
  const uint8_t* at_;
  uint32_t length_;
};

int32_t LoadVar(const void* address) {
  int32_t value;
  std::memcpy(&value, address, 4);
  return value;
}
void StoreVar(void* address, int32_t value) { std::memcpy(address, &value, 4); }

// Both bounds belong to the range. With lo above hi nothing is inside, so the "out" jumps are then
// always taken.
bool InRange(int32_t v, int32_t lo, int32_t hi) { return lo <= v && v <= hi; }

// Adds through unsigned types so that overflow wraps instead of being undefined. Angles need the
// wrap, since a full turn is 2^32: 0xC0000000 (270 degrees) plus 0x80000000 (180) gives 0x40000000
// (90).
PoseBlock AddPoses(const PoseBlock& a, const PoseBlock& b) {
  PoseBlock sum;
  sum.position.latitude =
      static_cast<int64_t>(static_cast<uint64_t>(a.position.latitude) + b.position.latitude);
  sum.position.longitude =
      static_cast<int64_t>(static_cast<uint64_t>(a.position.longitude) + b.position.longitude);
  sum.position.altitude =
      static_cast<int64_t>(static_cast<uint64_t>(a.position.altitude) + b.position.altitude);
  sum.attitude.pitch =
      static_cast<int32_t>(static_cast<uint32_t>(a.attitude.pitch) + b.attitude.pitch);
  sum.attitude.bank =
      static_cast<int32_t>(static_cast<uint32_t>(a.attitude.bank) + b.attitude.bank);
  sum.attitude.heading =
      static_cast<int32_t>(static_cast<uint32_t>(a.attitude.heading) + b.attitude.heading);
  return sum;
}

// Steps 3 to 6 of starting a move: motion flags, duration and clock, park the thread.
void StartMove(MotionObject& object, int32_t durationOperand, int32_t& wait,
               ScriptEnvironment& env) {
  // A heading difference counts only when the mode asks for it, whereas pitch and bank follow from
  // any difference. `from`, `to` and `mode` must therefore be complete before StartMove is called.
  if ((object.mode & kModeHeading) && object.from.attitude.heading != object.to.attitude.heading)
    object.flags |= kMotionHeading;
  if (object.from.attitude.pitch != object.to.attitude.pitch) object.flags |= kMotionPitch;
  if (object.from.attitude.bank != object.to.attitude.bank) object.flags |= kMotionBank;
  // Without this mode bit the object's existing duration stays in use and the operand is ignored.
  if (object.mode & kModeDuration) object.duration = durationOperand;
  // startTime still holds what the previous move left over, so this sum must come before the clock
  // overwrites it. A duration of 100 with a leftover of -3 becomes 97, which keeps chained moves
  // in step.
  object.duration = static_cast<int32_t>(static_cast<uint32_t>(object.duration) +
                                         static_cast<uint32_t>(object.startTime));
  object.startTime = env.MotionClock();
  object.flags |= kMotionMoving;
  // A positive wait makes RunScript return at once in normal mode, so the thread stands still
  // until something outside this run changes it.
  wait = kWaitForever;
}

// Describes the turn as a rotation about a pivot: `from` receives the pivot's position and the
// direction from the pivot to the object, `to` the final direction and the bank of the turn. The
// object's own pose is only read.
void StartTurn(MotionObject& object, const Instruction& in, int32_t& wait,
               ScriptEnvironment& env) {
  const int32_t radius = in.Signed(4);
  const int32_t angle = in.Signed(8);
  const int32_t duration = in.Signed(12);
  const PoseBlock current = object.record->pose;

  // The pivot lies at the radius (16.16) to the right of the object's heading.
  int64_t north = 0, east = 0;
  // TurnVector takes a 16-bit angle, so the upper half of the heading is used and 0x4000 adds a
  // quarter turn. The mask wraps it: 0xE000 + 0x4000 = 0x12000 becomes 0x2000.
  env.TurnVector(((static_cast<uint32_t>(current.attitude.heading) >> 16) + 0x4000) & 0xFFFF,
                 radius, 0, &north, &east);
  object.from = current;
  object.from.position.latitude =
      current.position.latitude + static_cast<int64_t>(static_cast<uint64_t>(north) << 16);
  // EastToLongitude receives object.from, so the pivot's latitude has to be stored there first.
  object.from.position.longitude =
      current.position.longitude + env.EastToLongitude(east, object.from);
  object.from.position.altitude = current.position.altitude;
  // Seen from the pivot, the object lies a quarter turn left of its heading: an object heading
  // north with the pivot to its east is west of the pivot.
  object.from.attitude.heading =
      static_cast<int32_t>(static_cast<uint32_t>(current.attitude.heading) - 0x40000000u);
  object.from.attitude.bank = current.attitude.bank;

  object.to = current;
  // The signed angle is added with wrap-around, so a turn may pass through north in either
  // direction.
  object.to.attitude.heading =
      static_cast<int32_t>(static_cast<uint32_t>(object.from.attitude.heading) + angle);
  object.radius = radius;
  object.flags |= kMotionTurn;
  object.mode = in.Imm(16);

  // During a turn to.latitude holds the bank-in time (low half) and the bank-out start.
  int32_t bankIn;
  if (!(object.mode & kModeLevelTurn) && duration != 0) {
    // The bank grows with the turn rate and has the opposite sign to the angle. A quarter turn
    // (0x40000000) over 0x1E0000 gives -107374182, about 9 degrees. The product needs 64 bits, and
    // the test above keeps the divisor from being 0.
    object.to.attitude.bank =
        static_cast<int32_t>(static_cast<int64_t>(angle) * -0x30000 / duration);
    bankIn = kBankTime;
  } else {
    object.to.attitude.bank = current.attitude.bank;
    bankIn = 0;
  }
  // With a duration of 0x1E0000 the bank-out starts at 0x1D0000; the late mode moves it to
  // 0x1E0000, the very end of the turn.
  const int32_t bankOut = (object.mode & kModeLateBankOut)
                              ? duration
                              : static_cast<int32_t>(static_cast<uint32_t>(duration) - kBankTime);
  // A bank-in of 0x10000 and a bank-out start of 0x1D0000 pack into 0x001D000000010000. The
  // latitude field is free for this because a turn takes its position from the pivot.
  const uint64_t halves =
      static_cast<uint32_t>(bankIn) | (static_cast<uint64_t>(static_cast<uint32_t>(bankOut)) << 32);
  object.to.position.latitude = static_cast<int64_t>(halves);
  // Comes last because StartMove compares the finished `from` and `to` attitudes and reads the new
  // mode. The duration operand and the heading change take effect only if the script set their
  // mode bits.
  StartMove(object, duration, wait, env);
}

// What happens to ip after a case that ends in `break`; cases that return have already dealt with
// ip themselves.
enum class Step { kNext, kJump, kYield };

}  // namespace

// Returns 0 for an opcode the dialect does not know. That cannot be mistaken for a length, as no
// table entry is below 4.
uint32_t ScriptOpMinimumLength(uint16_t opcode, ScriptDialect dialect) {
  if (dialect == ScriptDialect::kFsx) {
    for (const MinimumLength& entry : kFsxLengths)
      if (entry.opcode == opcode) return entry.length;
    return 0;
  }
  for (const MinimumLength& entry : kFs2004Lengths)
    if (entry.opcode == opcode) return entry.length;
  return 0;
}

// Returns kScriptYielded when the thread is to be run again later and kScriptEnded when it is
// finished or had to be stopped. Immediate mode runs straight through: it ignores the thread's
// wait and leaves out the waiting ops.
int32_t RunScript(ScriptCursor thread, int32_t mode, ScriptEnvironment& env) {
  const ScriptDialect dialect = env.Dialect();
  const bool fsx = dialect == ScriptDialect::kFsx;
  for (uint32_t executed = 0; executed < kInstructionBudget; ++executed) {
    // Tested on every pass, not just on entry, since a function or environment call made by an
    // instruction may have set the wait.
    if (mode != kImmediateMode && thread.wait > 0) return kScriptYielded;
    const uint8_t* at = thread.ip;
    // The head is checked alone first, because the full length is known only once the head has
    // been read.
    if (!env.Readable(at, sizeof(ScriptInstruction))) return kScriptEnded;
    ScriptInstruction head;
    std::memcpy(&head, at, sizeof head);
    if (head.length < sizeof(ScriptInstruction)) return kScriptEnded;
    if (!env.Readable(at, head.length)) return kScriptEnded;
    const Instruction in(at, head.length);
    const uint16_t op = head.opcode;

    // A script run to its end within one call cannot be parked, so waits and moves are stepped
    // over by their stated length and no motion is started.
    if (mode == kImmediateMode && op >= kFirstWaitingOp) {
      thread.ip = in.Next();
      continue;
    }
    // Past this test the cases may read their fixed operands without further length checks. It
    // also keeps ops outside the FSX subset from acting in that dialect.
    const uint32_t minimum = ScriptOpMinimumLength(op, dialect);
    if (minimum == 0 || in.length() < minimum) {
      thread.ip = in.Next();
      continue;
    }

    // Looked up again for each instruction, because the one before may have added or removed
    // motion objects and an older pointer could be stale.
    MotionObject* object = thread.argument ? env.FindMotionObject(thread.argument) : nullptr;
    // The record belongs to the module or scenery that registered it: once its memory has
    // gone, the thread has no object any more.
    if (object && !env.Writable(object->record, sizeof(ObjectRecord))) object = nullptr;
    const uint8_t* target = nullptr;  // for kJump
    Step step = Step::kNext;

    // Checked access to the script's operands; a failed check ends the script.
    auto var = [&](uint32_t offset, uint32_t size, uint8_t*& out) {
      // `out` is set even when the check fails, so it may be used only after a true result.
      out = in.Rel(offset);
      return env.Writable(out, size);
    };
    auto text = [&](uint32_t offset, const char*& out) {
      out = reinterpret_cast<const char*>(in.Rel(offset));
      return env.TextReadable(out);
    };
    auto textOrNull = [&](uint32_t offset, const char*& out) {
      // An offset of 0 would otherwise give the address of the instruction itself, so it has to be
      // recognised as "no text" before Rel is applied.
      if (in.Imm(offset) == 0) {
        out = nullptr;
        return true;
      }
      return text(offset, out);
    };
    // The value of a variable operand (FSX's root variables; 0 for an operand of 0 when
    // `zeroIsNone`).
    auto value = [&](uint32_t offset, bool zeroIsNone, uint32_t& out) {
      out = 0;
      if (zeroIsNone && in.Imm(offset) == 0) return true;
      const uint8_t* address = in.Rel(offset);
      if (!env.Readable(address, 4)) return false;
      out = static_cast<uint32_t>(LoadVar(address));
      return true;
    };
    auto slot = [&](uint32_t offset, ModuleSlot*& out) {
      out = reinterpret_cast<ModuleSlot*>(in.Rel(offset));
      // The order matters: Path is read through `out`, so the slot itself must be known to be
      // accessible first.
      return env.Writable(out, sizeof(ModuleSlot)) && env.TextReadable(out->Path);
    };

    // In the cases below, returning kScriptEnded for a bad operand leaves ip at the offending
    // instruction, while `break` carries on as `step` says.
    switch (op) {
      case kOpEnd:
      case kOpEnd1:
        return kScriptEnded;
      case kOpJump:
        step = Step::kJump;
        target = in.Jump(4);
        break;
      case kOpSetVar: {
        uint8_t* v;
        if (!var(4, 4, v)) return kScriptEnded;
        StoreVar(v, in.Signed(8));
        break;
      }
      case kOpWriteSimVar:
        env.WriteSimVar(in.Imm(4), in.Signed(8));
        break;
      case kOpJumpIfVarIn:
      case kOpJumpIfSimVarIn:
      case kOpJumpIfVarOut:
      case kOpJumpIfSimVarOut: {
        int32_t v;
        if (op == kOpJumpIfVarIn || op == kOpJumpIfVarOut) {
          const uint8_t* address = in.Rel(8);
          if (!env.Readable(address, 4)) return kScriptEnded;
          v = LoadVar(address);
        } else {
          v = static_cast<int32_t>(env.ReadSimVar(in.Imm(8)));
        }
        const bool inside = InRange(v, in.Signed(12), in.Signed(16));
        // For the range 10 to 20 a value of 20 takes the "in" jumps and 21 takes the "out" jumps;
        // otherwise the script goes on with the next instruction.
        const bool jumps = (op == kOpJumpIfVarIn || op == kOpJumpIfSimVarIn) ? inside : !inside;
        if (jumps) {
          step = Step::kJump;
          target = in.Jump(4);
        }
        break;
      }
      case kOpSwitch: {
        const uint8_t* address = in.Rel(4);
        if (!env.Readable(address, 4)) return kScriptEnded;
        const int32_t v = LoadVar(address);
        uint32_t pairs = in.Imm(8);
        // The minimum length of 16 keeps this from going below zero. An instruction of 40 bytes
        // has room for (40 - 16) / 8 = 3 pairs, so a stated count of 5 is cut to 3.
        const uint32_t room = (in.length() - 16) / 8;
        if (pairs > room) pairs = room;
        // A switch always jumps: to the default at byte 12 unless a pair matches. The first
        // matching pair wins, and its displacement too is counted from the start of the switch.
        step = Step::kJump;
        target = in.Jump(12);
        for (uint32_t k = 0; k < pairs; ++k) {
          if (in.Signed(16 + 8 * k) == v) {
            target = in.Jump(20 + 8 * k);
            break;
          }
        }
        break;
      }
      case kOpGeoValue: {
        uint8_t* v;
        if (!var(4, 4, v)) return kScriptEnded;
        StoreVar(v, env.GeoValue(in.Imm(8)));
        break;
      }
      case kOpLoadPackages: {
        const char* folder;
        if (!text(4, folder)) return kScriptEnded;
        env.LoadPackages(folder);
        break;
      }
      case kOpSetMenuItem: {
        uint8_t* record;
        const char* label;
        if (!var(4, 4, record) || !text(8, label)) return kScriptEnded;
        env.SetMenuItem(record, label, in.Rel(12), in.Imm(16));
        break;
      }
      case kOpTimedTextSound: {
        const char* message;
        const char* sound;
        // Both texts are tested before either is used, so a bad sound name does not leave a
        // message shown by a half-executed instruction.
        if (!text(8, message) || !text(12, sound)) return kScriptEnded;
        env.ShowTimedText(message, in.Signed(4));
        env.PlaySoundFile(sound);
        break;
      }
      case kOpMessageBox: {
        const char* caption;
        const char* message;
        const char* insert;
        uint8_t* v;
        // The result variable is checked before the box opens, so the user is not asked for an
        // answer that has nowhere to go.
        if (!text(4, caption) || !text(8, message) || !text(12, insert) || !var(20, 4, v))
          return kScriptEnded;
        StoreVar(v, env.ShowMessageBox(caption, message, insert, in.Imm(16)));
        break;
      }
      case kOpLoadSlot:
      case kOpUnloadSlot: {
        ModuleSlot* s;
        uint8_t* v;
        if (!slot(4, s) || !var(8, 1, v)) return kScriptEnded;
        // Linkage decides whether there is anything to do, so loading a loaded slot makes no
        // second call. The byte stored afterwards shows the slot's state as it then is, not
        // whether this instruction changed it.
        if (op == kOpLoadSlot && !s->Linkage) env.LoadModule(s);
        if (op == kOpUnloadSlot && s->Linkage) env.UnloadModule(s);
        *v = s->Linkage ? 1 : 0;
        break;
      }
      case kOpCallModule: {
        ModuleSlot* s;
        uint8_t* v;
        if (!slot(4, s) || !var(16, 4, v)) return kScriptEnded;
        const uint32_t argument =
            static_cast<uint32_t>(reinterpret_cast<uintptr_t>(in.RelOrNull(12)));
        // Only FSX instructions have the operand at byte 20; the FS2004 minimum of 20 bytes ends
        // just before it.
        if (fsx) {
          uint32_t root;
          if (!value(20, false, root)) return kScriptEnded;
          StoreVar(v, static_cast<int32_t>(env.CallModuleWithRoot(s, in.Signed(8), argument, root)));
        } else {
          StoreVar(v, static_cast<int32_t>(env.CallModule(s, in.Signed(8), argument)));
        }
        break;
      }
      case kOpShellOpen: {
        const char* document;
        uint8_t* v;
        if (!text(4, document) || !var(8, 1, v)) return kScriptEnded;
        *v = static_cast<uint8_t>(env.ShellOpen(document));
        break;
      }
      case kOpHtmlHelp: {
        const char* file;
        uint8_t* v;
        if (!text(4, file) || !var(12, 1, v)) return kScriptEnded;
        *v = static_cast<uint8_t>(
            env.ShowHtmlHelp(file, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(in.Rel(8)))));
        break;
      }
      case kOpReadSetting:
      case kOpWriteSetting: {
        uint8_t* v;
        const char* section;
        const char* key;
        const char* file;
        // The variable works in both directions: a read passes its current value along and
        // replaces it with the result, a write passes the value and leaves the variable as it was.
        if (!var(4, 4, v) || !text(8, section) || !text(12, key) || !text(16, file))
          return kScriptEnded;
        if (fsx) {
          uint32_t root;
          if (!value(20, false, root)) return kScriptEnded;
          if (op == kOpReadSetting)
            StoreVar(v, env.ReadSettingIntWithRoot(file, section, key, LoadVar(v), root));
          else
            env.WriteSettingIntWithRoot(file, section, key, LoadVar(v), root);
        } else if (op == kOpReadSetting)
          StoreVar(v, env.ReadSettingInt(file, section, key, LoadVar(v)));
        else
          env.WriteSettingInt(file, section, key, LoadVar(v));
        break;
      }
      case kOpRunScriptNow:
        env.RunScriptNow(in.Rel(4));
        break;
      case kOpStartScript:
        env.StartScript(in.Rel(4));
        break;
      case kOpStopScript:
        env.StopScript(in.Rel(4));
        break;
      case kOpAddMotionObject: {
        uint8_t* record;
        // The complete 52-byte record must be writable before it is registered, since later
        // instructions store the pose and draw data in it.
        if (!var(4, sizeof(ObjectRecord), record)) return kScriptEnded;
        env.AddMotionObject(record, in.Rel(8));
        break;
      }
      case kOpSetMotionParameter: {
        void* record = in.RelOrNull(4);
        // A record operand of 0 means the thread's own argument, which lets one script serve
        // several objects.
        if (!record) record = thread.argument;
        env.SetMotionParameter(record, in.Imm(8), in.Imm(12));
        break;
      }
      case kOpSetDrawData:
        // Without an object the instruction does nothing and the script goes on; only bad operands
        // end it.
        if (object) {
          object->record->drawData = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(in.Rel(4)));
          object->record->range = in.Imm(8);
        }
        break;
      case kOpSetPose:
        // Places the object at once, as an offset from its base pose, without starting a motion or
        // waiting.
        if (object) object->record->pose = AddPoses(in.Pose(4), object->base);
        break;
      case kOpRemoveMotionObject:
        env.RemoveMotionObject(in.Rel(4));
        break;
      case kOpResumeScript:
        env.ResumeScript(in.Rel(4), in.Imm(8));
        break;
      case kOpViewTextSound: {
        const char* first = reinterpret_cast<const char*>(in.at() + 12);
        const size_t room = in.length() - 12;
        const size_t firstLength = strnlen(first, room);
        // The first text needs its NUL within `room`; this also keeps the subtraction below from
        // wrapping. With a length of 20, room is 8; after "abc" 4 bytes remain, so the second text
        // may have at most 3 characters.
        if (firstLength >= room) return kScriptEnded;
        const char* second = first + firstLength + 1;
        if (strnlen(second, room - firstLength - 1) >= room - firstLength - 1) return kScriptEnded;
        const uint32_t view = in.Imm(4);
        // View 0 in the instruction addresses every view; any other number shows and plays only
        // while that view is current.
        if (view == 0 || view == env.ViewNumber()) {
          env.ShowTimedText(first, in.Signed(8));
          env.PlaySoundFile(second);
        }
        break;
      }
      case kOpShellOpenInSim: {
        const char* file;
        const char* parameters;
        const char* folder;
        uint8_t* v;
        if (!text(4, file) || !textOrNull(8, parameters) || !textOrNull(12, folder) ||
            !var(20, 1, v))
          return kScriptEnded;
        // The operand at byte 16 differs by dialect: in FSX it is the offset of a root variable,
        // with 0 giving root 0, and in FS2004 it is passed on as a plain number.
        if (fsx) {
          uint32_t root;
          if (!value(16, true, root)) return kScriptEnded;
          *v = static_cast<uint8_t>(env.ShellOpenWithRoot(file, parameters, folder, root));
        } else {
          *v = static_cast<uint8_t>(env.ShellOpenInSim(file, parameters, folder, in.Imm(16)));
        }
        break;
      }
      case kOpCallFunction: {
        uint32_t function = in.Imm(4);
        // A function named in the instruction takes precedence; the object's callback is consulted
        // only when that word is 0. If both are 0, the instruction has no effect.
        if (function == 0 && object && object->callback != 0) {
          function = object->callback;
          // Cache the object's function in the script so that later runs call it directly
          // (a script in read-only memory asks the object again each time).
          if (env.Writable(in.at() + 4, 4))
            std::memcpy(const_cast<uint8_t*>(in.at()) + 4, &function, 4);
        }
        if (function == 0) break;
        const void* address = reinterpret_cast<const void*>(static_cast<uintptr_t>(function));
        uint8_t* v = nullptr;
        // The result variable is optional, and it is tested before the call so that a bad one ends
        // the script before the function has run.
        if (in.Imm(12) != 0 && !var(12, 4, v)) return kScriptEnded;
        if (!env.Callable(address)) return kScriptEnded;
        const int32_t result = reinterpret_cast<ScriptFunction>(const_cast<void*>(address))(
            thread.argument, in.at(), in.Signed(8));
        if (v) StoreVar(v, result);
        break;
      }
      case kOpWait: {
        // Multiplied in 64 bits because the product can leave the 32-bit range: an operand of 10
        // waits 60, while 400000000 would give 2400000000 and is cut to kWaitForever.
        const int64_t wait = static_cast<int64_t>(in.Signed(4)) * 6;
        thread.wait = wait > kWaitForever    ? kWaitForever
                       : wait < -kWaitForever ? -kWaitForever
                                              : static_cast<int32_t>(wait);
        // Set before returning, so that the wait is not started again on the next run. An operand
        // of 0 or less still yields once, but the next run goes straight on.
        thread.ip = in.at() + 8;
        return kScriptYielded;
      }
      case kOpWaitUntilIn:
      case kOpWaitWhileIn: {
        const uint8_t* address = in.Rel(4);
        if (!env.Readable(address, 4)) return kScriptEnded;
        const bool inside = InRange(LoadVar(address), in.Signed(8), in.Signed(12));
        // With the range 1 to 5 and the value 3, "wait until in" goes on and "wait while in"
        // yields. No wait time is set, so the condition is tested again on the next run.
        if (inside == (op == kOpWaitWhileIn)) step = Step::kYield;
        break;
      }
      case kOpYield:
        thread.ip = in.at() + 4;
        return kScriptYielded;
      case kOpSuspend:
        // Differs from a plain yield in that the thread stays parked until its wait is changed; ip
        // already points at what follows.
        thread.wait = kWaitForever;
        thread.ip = in.at() + 4;
        return kScriptYielded;
      case kOpMove:
      case kOpMoveRelative:
        // With no object there is nothing to wait for, so the script simply continues with the
        // next instruction.
        if (!object) break;
        if (op == kOpMove) {
          object->to = AddPoses(object->base, in.Pose(4));
        } else {
          // Coordinates relative to where the object is now; angles relative to its base.
          PoseBlock to = AddPoses(object->base, in.Pose(4));
          const PoseBlock& now = object->record->pose;
          to.position.latitude = static_cast<int64_t>(static_cast<uint64_t>(to.position.latitude) +
                                                      now.position.latitude);
          to.position.longitude = static_cast<int64_t>(
              static_cast<uint64_t>(to.position.longitude) + now.position.longitude);
          to.position.altitude = static_cast<int64_t>(static_cast<uint64_t>(to.position.altitude) +
                                                      now.position.altitude);
          object->to = to;
        }
        // The start pose is a copy taken now, so it stays fixed while the record's pose changes
        // during the move.
        object->from = object->record->pose;
        object->mode = in.Imm(44);
        StartMove(*object, in.Signed(40), thread.wait, env);
        thread.ip = in.at() + 48;
        return kScriptYielded;
      case kOpFollow:
        if (object) {
          // Unlike the target of a move, this pose is stored as it stands, without adding the
          // base.
          object->to = in.Pose(4);
          object->radius = in.Signed(40);
          object->mode = in.Imm(44);
          // Clears what an earlier move, turn or attachment left set, so that the object is only
          // following from here on.
          object->flags &=
              ~(kMotionAttached | kMotionPitch | kMotionBank | kMotionHeading | kMotionTurn);
          object->flags |= kMotionMoving | kMotionFollow;
          thread.wait = kWaitForever;
        }
        // Yields even without an object, but then the wait stays as it was and the next run
        // continues behind this instruction.
        thread.ip = in.at() + 48;
        return kScriptYielded;
      case kOpAttach:
        if (object) {
          object->to = in.Pose(4);
          object->mode = in.Imm(40);
          // Adds to the flags already present, in contrast to a follow move, and does not set
          // kMotionMoving. The mode sits at byte 40 because an attachment has no speed or duration
          // operand.
          object->flags |= kMotionAttached;
          thread.wait = kWaitForever;
        }
        thread.ip = in.at() + 44;
        return kScriptYielded;
      case kOpTurn:
        if (!object) break;
        StartTurn(*object, in, thread.wait, env);
        thread.ip = in.at() + 20;
        return kScriptYielded;
      default:
        break;
    }

    switch (step) {
      case Step::kNext:
        thread.ip = in.Next();
        break;
      case Step::kJump:
        // The target has not been checked yet; the next pass tests it like any other ip and ends
        // the script if it is unreadable.
        thread.ip = target;
        break;
      case Step::kYield:
        return kScriptYielded;  // ip stays at this instruction
    }
  }
  // Reached only when the budget runs out, since every other way out of the loop returns directly.
  return kScriptEnded;
}

}  // namespace neskcore
