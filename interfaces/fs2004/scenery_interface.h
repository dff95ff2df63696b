// Module 0x0E `SceneryModule` (the scenery engine) and module 6 `CommandStreamModule` (the
// byte-code interpreter) as our modules reach them: entries above each `Linkage`, and the code
// slots and data words that lie at fixed distances below it in the supported simulator build.
// Also the two stream forms that the stand-in's scenery driver runs (scenery_driver.h).
#pragma once

#include <cstddef>
#include <cstdint>

#include "fs2004/module_records.h"
#include "fs2004/world_position.h"

namespace rgw::fs9::scenery {

// A scenery object of the stand-in: what kind-15 callbacks receive (the host's
// scenery_objects() hold their addresses) and what the driver runs a stream for. Our modules
// read only the kind word at byte 32 (0 to 5).
#pragma pack(push, 4)
struct SceneryObject {
  uint8_t reserved[32];
  uint16_t kind;        // @32
  uint16_t reserved34;  // @34
  PoseBlock pose;       // @36 where the object is
  uint8_t* data;        // @72 the object's data (instance words): the current object while it runs
};
static_assert(offsetof(SceneryObject, kind) == 32);
static_assert(offsetof(SceneryObject, pose) == 36);
static_assert(offsetof(SceneryObject, data) == 72);
#pragma pack(pop)
static_assert(sizeof(SceneryObject) == 76);

// --- module 0x0E: entries ---------------------------------------------------------------------

// +44 Draw(draw data, pose) -> 0: draws the object described by `draw data` at `pose` this
// frame (the stand-in records both).
inline constexpr uint32_t kDraw = 44;
using DrawFn = int32_t(RGW_FS9_ENTRY*)(const void* draw_data, const PoseBlock* pose);

// Result record of a ground query, filled by the engine or by a ground-height provider.
struct GroundResult {
  double height;        // @0  metres above sea level
  uint32_t surface;     // @8  surface kind (0 = the engine's own ground)
  uint32_t reserved12;  // @12
  double direction[3];  // @16 a unit vector the provider gives with the height
  uint8_t extra[48];    // @40 further data; cleared by a provider when flag 0x80000 is set
  uint32_t valid;       // @88 1 when a provider gave the height
  uint32_t reserved92;  // @92
};
static_assert(offsetof(GroundResult, height) == 0);
static_assert(offsetof(GroundResult, surface) == 8);
static_assert(offsetof(GroundResult, direction) == 16);
static_assert(offsetof(GroundResult, extra) == 40);
static_assert(offsetof(GroundResult, valid) == 88);
static_assert(sizeof(GroundResult) == 96);

// Ground query flags the engine passes to providers: bit 0 = a height is asked for (set on
// every query of the stand-in), 0x80000 = clear the extra data, 0x100000 = give the surface kind.
inline constexpr uint32_t kGroundWanted = 0x1;
inline constexpr uint32_t kGroundClearExtra = 0x80000;
inline constexpr uint32_t kGroundSurface = 0x100000;

// A ground-height provider: (position, result, flags, user data) -> 1 when it gives the ground
// there (it then filled the result), else 0.
using GroundProviderFn = int32_t(RGW_FS9_ENTRY*)(const WorldPosition* position,
                                                 GroundResult* result, uint32_t flags,
                                                 uint32_t user);

// +80 AddGroundProvider(provider, user data) -> handle (nonzero) or 0 (null provider);
// +84 RemoveGroundProvider(handle) -> 1 when it was registered, else 0. The newest provider is
// asked first; the first that answers 1 gives the ground, else the engine's own ground (the
// simulation state's ground elevation) holds.
inline constexpr uint32_t kAddGroundProvider = 80;
inline constexpr uint32_t kRemoveGroundProvider = 84;
using AddGroundProviderFn = uint32_t(RGW_FS9_ENTRY*)(GroundProviderFn provider, uint32_t user);
using RemoveGroundProviderFn = int32_t(RGW_FS9_ENTRY*)(uint32_t handle);

inline constexpr uint32_t kSceneryAbove = 128;  // bytes from the `Linkage` on

// --- module 0x0E: below its `Linkage` (byte distances below the `Linkage` address) ----------

// The custom-command handler slot (a code address) and where the build's own handler lies.
inline constexpr uint32_t kCustomCommandSlotBelow = 12888;
inline constexpr uint32_t kOwnCommandHandlerBelow = 0x33F20;
// The current-object pointer and its second copy (unaligned 32-bit words): the data of the
// current object; the engine points them at the running object's data before its commands.
inline constexpr uint32_t kCurrentObjectBelow = 18111;
inline constexpr uint32_t kCurrentObjectCopyBelow = 18103;
// The running object's pose: its 24-byte position, then pitch, bank and heading (32-bit
// angles; the heading's high 16 bits lie 17724 below).
inline constexpr uint32_t kRunningPositionBelow = 17774;
inline constexpr uint32_t kRunningPitchBelow = 17734;
inline constexpr uint32_t kRunningBankBelow = 17730;
inline constexpr uint32_t kRunningHeadingBelow = 17726;
inline constexpr uint32_t kRunningHeadingHighBelow = 17724;
inline constexpr uint32_t kSceneryBelow = kOwnCommandHandlerBelow + 16;

// The custom-command handler: (engine context, address of the engine's command pointer) -> 0
// after moving the pointer past the command; nonzero stops the stream (an error).
using CommandHandlerFn = uint32_t(RGW_FS9_ENTRY*)(void* context, uint8_t** command);

// --- module 6: below its `Linkage` ------------------------------------------------------------

// The byte-code handler slot and where the build's own handler lies.
inline constexpr uint32_t kByteHandlerSlotBelow = 556;
inline constexpr uint32_t kOwnByteHandlerBelow = 0x3CB8;
inline constexpr uint32_t kCommandStreamBelow = kOwnByteHandlerBelow + 16;
inline constexpr uint32_t kCommandStreamAbove = 64;

// The byte-code handler: (stream position, not-handled flag out) -> the new position. When it
// handles the byte code it sets the flag to 0 and returns the position after the code; when it
// does not, it sets the flag to 1 and returns the position unchanged (the interpreter then
// carries the code out itself). The build's own handler handles no code.
using ByteHandlerFn = uint8_t*(RGW_FS9_ENTRY*)(uint8_t* position, uint32_t* not_handled);

// --- the scenery stream the driver runs -------------------------------------------------------
// Little-endian records, each starting with a u16 opcode:
//   0      end of the stream (2 bytes)
//   13     skip: u16 length at +2, the record's whole length (at least 4); the engine moves on
//          by it (a marker rewritten to 13 then leads past what it swallowed)
//   34     a 2-byte command of the engine (recorded)
//   136    a 6-byte command of the engine: u16 a, u16 b (recorded)
//   137    a 6-byte command of the engine: u16 a, u16 b (recorded)
//   0x40   custom command, 8 bytes {u16 opcode, u16 tag, u16 sub-command, i16 data offset}:
//          handed to the handler in the custom-command slot
// Any other opcode stops the stream with an error in the trace.
inline constexpr uint16_t kOpEnd = 0;
inline constexpr uint16_t kOpSkip = 13;
inline constexpr uint16_t kOp34 = 34;
inline constexpr uint16_t kOp136 = 136;
inline constexpr uint16_t kOp137 = 137;
inline constexpr uint16_t kOpCustom = 0x40;
inline constexpr uint32_t kCustomCommandSize = 8;

struct CustomCommand {
  uint16_t opcode;
  uint16_t tag;
  uint16_t sub;
  int16_t data_offset;  // the record starts at the command's address + this
};
static_assert(offsetof(CustomCommand, tag) == 2);
static_assert(offsetof(CustomCommand, sub) == 4);
static_assert(offsetof(CustomCommand, data_offset) == 6);
static_assert(sizeof(CustomCommand) == 8);

// --- the byte-code stream the driver runs -------------------------------------------------------
// Every byte code is first offered to the handler in the byte-code slot; what it does not
// handle the interpreter carries out itself:
//   0x00   end of the stream
//   0x01   no operation (1 byte)
//   0x02   mark: i16 value at +1 (3 bytes, recorded)
//   0xF0   extension: u16 tag at +1, u16 sub-command at +3, the record from +5; only a handler
//          can carry it out, so unhandled it stops the stream with an error
// Any other byte code stops the stream with an error, as does a code reported handled whose
// position did not move.
inline constexpr uint8_t kByteEnd = 0x00;
inline constexpr uint8_t kByteNop = 0x01;
inline constexpr uint8_t kByteMark = 0x02;
inline constexpr uint8_t kByteExtension = 0xF0;
inline constexpr uint32_t kByteCommandHeader = 5;

}  // namespace rgw::fs9::scenery
