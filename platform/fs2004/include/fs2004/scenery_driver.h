// The scenery command driver: runs a scenery stream or a byte-code stream (formats in
// scenery_interface.h) through the hooked slots of modules 0x0E and 6 exactly as the
// simulator's scenery code calls them: custom commands go to the handler in the custom-command
// slot with (engine context, address of the command pointer), byte codes to the handler in the
// byte-code slot with (position, not-handled flag). Before a scenery stream runs, the running
// object's pose and the current-object pointers are set from its object. The driver never
// leaves the stream's bytes: a command pointer moved outside them, a step limit, an unknown
// opcode or a failed handler stops the run with an error in the trace.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "fs2004/scenery_interface.h"

namespace rgw::fs9 {

class SimHost;

// What the custom-command handler gets as the engine's context.
struct SceneryContext {
  uint32_t magic;  // kSceneryContextMagic
  scenery::SceneryObject* object;
  uint8_t* stream;
  uint32_t size;
};
inline constexpr uint32_t kSceneryContextMagic = 0x53434E45;  // "ENCS"

struct StreamRun {
  bool ok = false;         // reached the end record
  uint32_t steps = 0;      // records or byte codes carried out
  uint32_t end_offset = 0; // where the run stopped
  std::string error;       // why it stopped, when not ok
};

class SceneryDriver {
 public:
  explicit SceneryDriver(SimHost& host) : host_(host) {}

  static constexpr uint32_t kStepLimit = 100000;

  StreamRun RunScenery(uint8_t* stream, size_t size, scenery::SceneryObject* object = nullptr);
  StreamRun RunByteCode(uint8_t* stream, size_t size);

 private:
  StreamRun Fail(StreamRun run, const uint8_t* stream, const uint8_t* at, std::string why,
                 const char* kind);
  SimHost& host_;
};

}  // namespace rgw::fs9
