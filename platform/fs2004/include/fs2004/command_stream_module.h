// Module 6, the command stream (the byte-code interpreter's module), as a memory image around
// its `Linkage`: the byte-code handler slot holding the build's own handler (real code at its
// fixed distance below the `Linkage`; it handles no byte code and counts its calls). The
// interpreter itself is the driver's (scenery_driver.h).
#pragma once

#include <cstdint>

#include "fs2004/scenery_interface.h"
#include "fs2004/sim_host.h"

namespace rgw::fs9 {

class CommandStreamModule : public SimModule {
 public:
  explicit CommandStreamModule(SimHost& host);
  // A freed module's handler in the slot gives way to the build's own.
  void OnModuleFreed(HMODULE module) override;

  scenery::ByteHandlerFn byte_slot() const;
  void SetByteSlot(scenery::ByteHandlerFn handler);
  scenery::ByteHandlerFn own_byte_handler() const;

  uint32_t own_calls() const { return own_calls_; }
  void CountOwnCall() { ++own_calls_; }

 private:
  uint32_t own_calls_ = 0;
};

}  // namespace rgw::fs9
