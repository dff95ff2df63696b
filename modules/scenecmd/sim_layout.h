// Where NeskChor reaches the simulator's modules beyond the host services and the simulation
// state: the code slots and data words below the scenery engine's and the byte-code
// interpreter's Linkages, the handler signatures of both slots, and the entries of the
// geodesy, user-aircraft and facility modules it calls. The values are those of the supported
// simulator build (and of the stand-in simulator, which lays its modules out the same way).
#pragma once
#include <cstdint>

#include "core/module_records.h"

namespace chor::simlayout {

// SceneryModule (0x0E): distances below its Linkage.
constexpr uint32_t CustomCommandSlotBelow = 12888;
constexpr uint32_t OwnCommandHandlerBelow = 0x33F20;
constexpr uint32_t CurrentObjectBelow = 18111;
constexpr uint32_t CurrentObjectCopyBelow = 18103;
// (engine context, address of the engine's command pointer) -> 0 after moving the pointer.
using CommandHandlerFn = uint32_t(RGW_FS9_ENTRY*)(void* context, uint8_t** command);

// CommandStreamModule (6): distances below its Linkage.
constexpr uint32_t ByteHandlerSlotBelow = 556;
constexpr uint32_t OwnByteHandlerBelow = 0x3CB8;
// (position, not-handled flag out) -> the new position; flag 1 and the position unchanged
// when the handler does not carry the code out.
using ByteHandlerFn = uint8_t*(RGW_FS9_ENTRY*)(uint8_t* position, uint32_t* notHandled);

// Simulation state: the current user object (u32) and the user aircraft's 24-byte position.
constexpr uint32_t CurrentUserObject = 0x1F00;
constexpr uint32_t UserPosition = 0x560;

// GeoMathModule (0x14): +100 () -> value, +380 (a, b) -> value.
constexpr uint32_t GeoValue100 = 100;
constexpr uint32_t GeoFunction380 = 380;
using GeoValueFn = uint32_t(RGW_FS9_ENTRY*)();
using GeoFunctionFn = int32_t(RGW_FS9_ENTRY*)(int32_t a, int32_t b);

// UserAircraftModule (0x19): +24 () -> the user aircraft's simulation data or 0; in it the u32
// count of engine records and the records themselves, one f64 0..1 fraction each.
constexpr uint32_t SimulationData = 24;
using SimulationDataFn = uint8_t*(RGW_FS9_ENTRY*)();
constexpr uint32_t EngineCount = 1400;
constexpr uint32_t EngineRecords = 1408;
constexpr uint32_t MaxEngineRecords = 8;

// FacilityModule (0x1C): +28 (24-byte position, mask) -> environment record.
constexpr uint32_t Environment = 28;
using EnvironmentFn = const uint8_t*(RGW_FS9_ENTRY*)(const void* position, uint32_t mask);

}  // namespace chor::simlayout
