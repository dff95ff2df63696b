// The scenery command driver (see scenery_driver.h).
#include "fs2004/scenery_driver.h"

#include <cstring>

#include "fs2004/command_stream_module.h"
#include "fs2004/scenery_module.h"
#include "fs2004/sim_host.h"

namespace rgw::fs9 {
namespace {
using namespace scenery;

// Walks command streams record by record, calling the handlers that modules have put in their
// slots. `RunScenery` reads 16-bit opcodes and passes on only custom commands; `RunByteCode` reads
// 8-bit codes and offers each one but the end code to the slot before handling it itself. Handlers
// move the read pointer, so `Inside` tests it before the next read. A run stops at an end code, an
// error or `kStepLimit`; `Fail` fills in the result for errors.
uint16_t U16(const uint8_t* at) {
  uint16_t v;
  std::memcpy(&v, at, 2);
  return v;
}

// True when [at, at + size) lies inside the stream.
// Compared as addresses: a handler may have moved the pointer anywhere.
bool Inside(const uint8_t* stream, size_t length, const uint8_t* at, size_t size) {
  uintptr_t start = reinterpret_cast<uintptr_t>(stream), p = reinterpret_cast<uintptr_t>(at);
  // Comparing with the bytes that remain avoids an overflow in `p + size`. With length 10 and
  // offset 8, a size of 2 fits and 4 does not.
  return p >= start && p - start <= length && size <= length - (p - start);
}

}  // namespace

StreamRun SceneryDriver::Fail(StreamRun run, const uint8_t* stream, const uint8_t* at,
                              std::string why, const char* kind) {
  run.ok = false;
  // `at` may lie before the stream: 4 bytes before it is stored here as 4294967292, while the
  // trace shows -4.
  run.end_offset = static_cast<uint32_t>(at - stream);
  run.error = std::move(why);
  host_.trace().Add("error", "%s stream stopped at %d after %u steps: %s", kind,
                    static_cast<int>(at - stream), run.steps, run.error.c_str());
  return run;
}

StreamRun SceneryDriver::RunScenery(uint8_t* stream, size_t size, SceneryObject* object) {
  StreamRun run;
  auto* engine = host_.Module<SceneryModule>(kSceneryModule);
  if (!engine || !stream) return Fail(run, stream, stream, "no scenery engine or stream", "scenery");
  // Set before the first record so handlers find them; without an object the defaults replace what
  // an earlier run left.
  engine->SetRunningPose(object ? object->pose : PoseBlock{});
  engine->SetCurrentObject(object ? reinterpret_cast<uint32_t>(object->data) : 0);
  engine->SetRunningStream(stream);
  // The destructor withdraws the stream pointer on every return path. Pose and object stay set.
  struct Clear {
    SceneryModule* e;
    ~Clear() { e->SetRunningStream(nullptr); }
  } clear{engine};
  SceneryContext context{kSceneryContextMagic, object, stream, static_cast<uint32_t>(size)};

  uint8_t* p = stream;
  for (;;) {
    if (run.steps >= kStepLimit) return Fail(run, stream, p, "step limit", "scenery");
    if (!Inside(stream, size, p, 2)) return Fail(run, stream, p, "outside the stream", "scenery");
    uint16_t op = U16(p);
    uint32_t at = static_cast<uint32_t>(p - stream);
    switch (op) {
      case kOpEnd:
        run.ok = true;
        // Points at the end record itself, which is not counted in `steps`.
        run.end_offset = at;
        host_.trace().Add("scenery", "run end=%u steps=%u", at, run.steps);
        return run;
      case kOpSkip: {
        if (!Inside(stream, size, p, 4)) return Fail(run, stream, p, "truncated skip", "scenery");
        uint16_t length = U16(p + 2);
        // The length includes the 4 bytes of opcode and length. A smaller value would land inside
        // the record, and 0 would repeat it until the step limit. A length of 8 at offset 10
        // continues at 18.
        if (length < 4) return Fail(run, stream, p, "skip length below 4", "scenery");
        p += length;
        break;
      }
      case kOp34:
        host_.trace().Add("scenery", "op=34 at=%u", at);
        p += 2;
        break;
      case kOp136:
      case kOp137:
        if (!Inside(stream, size, p, 6)) return Fail(run, stream, p, "truncated record", "scenery");
        host_.trace().Add("scenery", "op=%u at=%u a=%u b=%u", op, at, U16(p + 2), U16(p + 4));
        p += 6;
        break;
      case kOpCustom: {
        if (!Inside(stream, size, p, kCustomCommandSize))
          return Fail(run, stream, p, "truncated custom command", "scenery");
        CommandHandlerFn handler = engine->command_slot();
        if (!handler) return Fail(run, stream, p, "empty custom-command slot", "scenery");
        // The handler moves this copy, so on failure `p` still gives the start of the record for
        // the error offset.
        uint8_t* command = p;
        uint32_t result = handler(&context, &command);
        if (result != 0)
          return Fail(run, stream, p, "custom-command handler answered " + std::to_string(result),
                      "scenery");
        p = command;
        break;
      }
      default:
        return Fail(run, stream, p, "unknown opcode " + std::to_string(op), "scenery");
    }
    ++run.steps;
  }
}

StreamRun SceneryDriver::RunByteCode(uint8_t* stream, size_t size) {
  StreamRun run;
  auto* module = host_.Module<CommandStreamModule>(kCommandStreamModule);
  if (!module || !stream) return Fail(run, stream, stream, "no command stream or stream", "byte-code");
  uint8_t* p = stream;
  for (;;) {
    if (run.steps >= kStepLimit) return Fail(run, stream, p, "step limit", "byte-code");
    if (!Inside(stream, size, p, 1)) return Fail(run, stream, p, "outside the stream", "byte-code");
    uint8_t op = *p;
    uint32_t at = static_cast<uint32_t>(p - stream);
    if (op == kByteEnd) {
      run.ok = true;
      run.end_offset = at;
      host_.trace().Add("bytecode", "run end=%u steps=%u", at, run.steps);
      return run;
    }
    // Starts as not handled, so an empty slot falls through to the built-in codes.
    uint32_t not_handled = 1;
    uint8_t* next = p;
    if (ByteHandlerFn handler = module->byte_slot()) next = handler(p, &not_handled);
    if (!not_handled) {
      // A handler that claims the code must also move on, or the same code would be read again.
      if (next == p) return Fail(run, stream, p, "handled without moving", "byte-code");
      p = next;
    } else if (op == kByteNop) {
      p += 1;
    } else if (op == kByteMark) {
      if (!Inside(stream, size, p, 3)) return Fail(run, stream, p, "truncated mark", "byte-code");
      int16_t value;
      // The value starts one byte into the record and may be unaligned, hence the copy. It is
      // signed: bytes FF FF give -1.
      std::memcpy(&value, p + 1, 2);
      host_.trace().Add("bytecode", "mark at=%u value=%d", at, value);
      p += 3;
    } else if (op == kByteExtension) {
      // Only a handler can tell how long an extension is, so it cannot be skipped here.
      return Fail(run, stream, p, "extension not handled", "byte-code");
    } else {
      return Fail(run, stream, p, "unknown byte code " + std::to_string(op), "byte-code");
    }
    ++run.steps;
  }
}

}  // namespace rgw::fs9
