// Module 6, the command stream (see command_stream_module.h).
#include "fs2004/command_stream_module.h"

#include "fs2004/entry_support.h"
#include "fs2004/sim_modules.h"

namespace rgw::fs9 {
namespace {
using namespace scenery;

// The constants are distances below the module's base. They are cast before the sign is turned, so
// that a distance of 4 becomes -4 even if the constant is unsigned.
constexpr int32_t kSlot = -static_cast<int32_t>(kByteHandlerSlotBelow);
constexpr int32_t kOwnHandler = -static_cast<int32_t>(kOwnByteHandlerBelow);

// The build's own byte-code handler: it carries out no code, so every one goes back to the
// interpreter.
uint8_t* RGW_FS9_ENTRY OwnByteHandler(uint8_t* position, uint32_t* not_handled) {
  if (auto* self = CurrentModule<CommandStreamModule>(kCommandStreamModule)) self->CountOwnCall();
  // The unchanged position together with the flag tells the interpreter that nothing was consumed.
  if (not_handled) *not_handled = 1;
  return position;
}

}  // namespace

CommandStreamModule::CommandStreamModule(SimHost& host)
    : SimModule(host, kCommandStreamModule, kCommandStreamAbove, kCommandStreamBelow) {
  // The jump is placed first, because the slot then gets the address of that jump inside the
  // image, not the address of OwnByteHandler itself.
  image().SetJump(kOwnHandler, reinterpret_cast<const void*>(&OwnByteHandler));
  SetByteSlot(own_byte_handler());
}

// Acts only if the slot points into the freed module; a handler of another module stays. Without
// the reset the next byte code would jump into unmapped memory.
void CommandStreamModule::OnModuleFreed(HMODULE module) {
  if (!InModule(reinterpret_cast<const void*>(byte_slot()), module)) return;
  host().trace().Add("error", "byte-code slot still held a handler of an unloaded module; the "
                              "build's own handler is back");
  SetByteSlot(own_byte_handler());
}

ByteHandlerFn CommandStreamModule::byte_slot() const {
  // The slot is one 32-bit word that holds the handler's address, so this relies on 32-bit
  // pointers.
  return reinterpret_cast<ByteHandlerFn>(image().Field<uint32_t>(kSlot));
}

void CommandStreamModule::SetByteSlot(ByteHandlerFn handler) {
  image().SetWord(kSlot, reinterpret_cast<uint32_t>(handler));
}

ByteHandlerFn CommandStreamModule::own_byte_handler() const {
  return reinterpret_cast<ByteHandlerFn>(image().At(kOwnHandler));
}

std::unique_ptr<SimModule> MakeCommandStreamModule(SimHost& host) {
  return std::make_unique<CommandStreamModule>(host);
}

}  // namespace rgw::fs9
