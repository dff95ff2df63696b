// What the FSX core module sees of the stand-in FSX: the start record its loader hands to
// `Init`, the `HostList` that api.dll grows, the callback kinds, the menu and settings
// constants, the records of SimConnect's dispatch, sim1's user aircraft and the simulation
// state block, and the prototypes of every entry of SimConnect.dll, api.dll, g3d.dll,
// sim1.dll, simscheduler.dll, util.dll and window.dll. Both the stand-in DLLs and our test
// modules include it; the core module declares the same entries with the same arguments.
//
// Every FSX library entry is __stdcall with 32-bit argument words. Where FSX leaves an order,
// unit or field open, the choice is defined here once (marked "defined here"):
//   api 13     (out main window, out second word): the second word is always set to 0.
//   api 49/57  result 1 when the key was found, 0 when not (the out value then stays).
//   api 50/58/60  result 1 when written, 0 on failure. 36 is the only accepted file selector
//              (the settings file is path + ".CFG"); any other value fails and is traced.
//   api 106    flags are ignored; memory is zeroed.
//   api 108    also sets the pointer to 0; a null pointer is ignored.
//   api 122    (0, menu id, parent id, 0): result 0 = done, 1 when the id already exists.
//   api 131/132 kinds: 0 command item, 1 separator (text -1); item ids are given from 0x2000 up.
//              131 appends to a menu or to an item, which thereby holds a sub-menu; 128
//              removes an item or menu with everything below it.
//              The routine is __stdcall routine(item id), called when the item is chosen.
//   api 126    item states: 0 enabled, 1 checked, 2 greyed (stored and traced, not interpreted).
//   api 160    compares with case, 162 without; result 0 when equal, else -1/1.
//   api 165    result: the address of the new element (copied from `element`, zeroed when 0),
//              0 when memory fails. 167 (list, address of an element in the list's data):
//              result 1 when removed, 0 when the address is not an element of the list.
//              171 (list, start index, key, key length, key offset): address of the first
//              element from `start` whose bytes at `key offset` equal the key, or 0.
//   api 231/232 routine is __stdcall routine(a, b) with a = the tick number and b = the kind,
//              except the drawn-frame kinds 17, 13 and 12, whose b is the address of the
//              frame's `DrawFrame` record.
//              Result 1 when (un)registered, 0 when not (a routine twice of one kind counts once).
//   api 304    a data export: the `SimState` block itself.
//   g3d 3      (model, placement address, draw target): the placement starts with a
//              `WorldPosition`; traced; result 1, 0 when the draw target is not the
//              frame's. Its address is also
//              where the eye record and viewer distance are found (`kEyeRecordOffset`).
//   g3d 14     (address of a `WorldPosition`, address of a double): stores the ground
//              elevation in feet under that position; result 1.
//   sim1 9     no argument: the address of the `UserAircraftObject`, 0 while no flight is
//              loaded (`FsxHost::set_aircraft_loaded`).
//   simscheduler 7  no argument: the elapsed time of the last tick in milliseconds (`kTickMs`).
//   util 72    (16-bit heading, int32* sine, int32* cosine): signed 16-bit fractions
//              (value x 32767, rounded); heading 0x10000 is a full turn.
//   util 77    (int64* east distance, int64* latitude, int64* result): the longitude
//              difference of that east-west distance at that latitude; util 78 the inverse
//              (longitude difference to east-west distance). All 64-bit fixed point in the
//              units of `WorldPosition`; a distance is in latitude units (metres).
//   window 28  (name text, address of the 18 window parameter words, 0): an interface window
//              object (the text-window object of simcommon/text_window_object.h, whose entry
//              table shows, hides, clears and fills it), 0 for a null name or parameters;
//              window 29 (object): destroys it; result 1, 0 for an unknown object.
//   SimConnect_Open (out handle, name, window, user message, event, configuration index):
//              result 0 (S_OK) or E_FAIL when the test set `FsxHost::FailNextOpen`.
//   SimConnect_CallDispatch (handle, routine, context): routine is
//              __stdcall routine(const SimConnectRecv*, record size, context), called for every
//              queued event in order; result 0, E_FAIL on a bad handle.
//   SimConnect_SetSystemState (handle, state name, integer, float bits, text).
#pragma once

#include <cstddef>
#include <cstdint>

namespace rgw::fsx {

// The record NeskCoreX hands to `Init` (export ordinal 2); `Deinit` is export ordinal 1.
struct CoreStartInfo {
  uint32_t LoaderWord;        // major version << 16 | minor
  uint32_t SimBuild;          // build << 16 | revision
  uint32_t LogRoutine;        // void __stdcall (const char* text, int level)
  uint32_t LogFormatRoutine;  // void __cdecl (const char* format, int level, ...)
  char RootPath[260];         // ends with a backslash
};
static_assert(offsetof(CoreStartInfo, LoaderWord) == 0);
static_assert(offsetof(CoreStartInfo, SimBuild) == 4);
static_assert(offsetof(CoreStartInfo, LogRoutine) == 8);
static_assert(offsetof(CoreStartInfo, LogFormatRoutine) == 12);
static_assert(offsetof(CoreStartInfo, RootPath) == 16);
static_assert(sizeof(CoreStartInfo) == 276);

using LogRoutineFn = void(__stdcall*)(const char* text, int level);
using LogFormatRoutineFn = void(__cdecl*)(const char* format, int level, ...);
using InitFn = int(__stdcall*)(const CoreStartInfo* info);
using DeinitFn = void(__stdcall*)();
constexpr int kInitOrdinal = 2;
constexpr int kDeinitOrdinal = 1;

constexpr uint32_t kLoaderWord = 0x000A0000;   // FSX 10.0
constexpr uint32_t kSimBuild = 0xF0C50000;     // build 61637, revision 0

// The growable list of api.dll 165 to 171.
struct HostList {
  uint32_t count;
  uint32_t capacity;
  uint32_t step;
  uint32_t element_size;
  uint32_t host0;  // stand-in: 0x4C495354 ("LIST") once the host allocated data
  uint32_t host1;  // stand-in: number of allocations made for this list
  uint8_t* data;
};
static_assert(offsetof(HostList, count) == 0);
static_assert(offsetof(HostList, capacity) == 4);
static_assert(offsetof(HostList, step) == 8);
static_assert(offsetof(HostList, element_size) == 12);
static_assert(offsetof(HostList, host0) == 16);
static_assert(offsetof(HostList, host1) == 20);
static_assert(offsetof(HostList, data) == 24);
static_assert(sizeof(HostList) == 28);

// Callback kinds of api 231/232, in the order one tick runs them.
enum CallbackKind : uint32_t {
  kEveryFrame = 1,
  kSteadyTimer = 3,   // every `kSteadyTimerTicks`-th tick
  kFrequent = 5,
  kDrawnFrame17 = 17,  // each drawn frame: 17, then 13, then 12
  kDrawnFrame13 = 13,
  kDrawnFrame12 = 12,
};
constexpr uint32_t kSteadyTimerTicks = 18;  // about once a second at `kTickMs`
constexpr uint32_t kTickMs = 55;            // one tick of the pump, in milliseconds

using CallbackFn = void(__stdcall*)(uint32_t a, uint32_t b);
using MenuRoutineFn = void(__stdcall*)(uint32_t item_id);

constexpr uint32_t kProfileFileSelector = 36;
constexpr uint32_t kMenuKindCommand = 0;
constexpr uint32_t kMenuKindSeparator = 1;
constexpr uint32_t kFirstMenuItemId = 0x2000;
constexpr uint32_t kTopMenuId = 0x1008;  // FSX's own menu bar entry that menus hang under

// Simulation-state block, api.dll's data export 304 (1024 bytes; only the named fields are
// kept up). Positions as in `WorldPosition`.
struct SimState {
  uint8_t reserved0[272];
  uint8_t paused;  // byte 272: nonzero pauses scripts
  uint8_t reserved1[71];
  int64_t aircraft_latitude;   // 344
  int64_t aircraft_longitude;  // 352
  int64_t aircraft_altitude;   // 360
  uint8_t reserved2[10];
  uint16_t aircraft_heading;   // 378, 65536 = one turn
  uint8_t reserved3[4];
  int64_t viewer_latitude;     // 384
  int64_t viewer_longitude;    // 392
  int64_t viewer_altitude;     // 400
  uint8_t reserved4[512];
  uint16_t second_models;      // 920: nonzero draws display objects' second models
  uint8_t reserved5[102];
};
static_assert(offsetof(SimState, paused) == 272);
static_assert(offsetof(SimState, aircraft_latitude) == 344);
static_assert(offsetof(SimState, aircraft_longitude) == 352);
static_assert(offsetof(SimState, aircraft_altitude) == 360);
static_assert(offsetof(SimState, aircraft_heading) == 378);
static_assert(offsetof(SimState, viewer_latitude) == 384);
static_assert(offsetof(SimState, viewer_longitude) == 392);
static_assert(offsetof(SimState, viewer_altitude) == 400);
static_assert(offsetof(SimState, second_models) == 920);
static_assert(sizeof(SimState) == 1024);
constexpr int kSimStateOrdinal = 304;

// The record a drawn-frame callback gets as its second argument: the word at byte 160 is an
// object whose routine table's routine 9 (__stdcall, no arguments) returns the draw target.
struct DrawObject;
using DrawTargetFn = uint32_t(__stdcall*)();
struct DrawObject {
  const DrawTargetFn* routines;  // at least 10 entries
};
struct DrawFrame {
  uint8_t reserved[160];
  DrawObject* object;  // 160
  uint8_t reserved1[92];
};
static_assert(offsetof(DrawFrame, object) == 160);
static_assert(sizeof(DrawFrame) == 256);

// The eye record and viewer distance inside g3d.dll, at fixed distances from its export 3 for
// build 0xF0C50000: three 64-bit positions (as in `SimState`) and a 32-bit float distance in
// the units of their upper halves.
struct EyeRecord {
  int64_t latitude;
  int64_t longitude;
  int64_t altitude;
};
static_assert(offsetof(EyeRecord, longitude) == 8);
static_assert(offsetof(EyeRecord, altitude) == 16);
static_assert(sizeof(EyeRecord) == 24);
constexpr uint32_t kEyeRecordOffset = 0xDCF10;
constexpr uint32_t kViewerDistanceOffset = 0xDCA58;
constexpr uint32_t kG3dImageSize = kEyeRecordOffset + sizeof(EyeRecord);
constexpr int kG3dDrawOrdinal = 3;

// A world position: three signed 64-bit fixed-point numbers whose upper halves are the whole
// part. Units (defined here, those of the simulator's own positions): latitude in metres
// north of the equator (`kMetresPer90Degrees` to the pole), longitude with 2^32 upper-half
// units to a full turn, altitude in metres.
struct WorldPosition {
  int64_t latitude;
  int64_t longitude;
  int64_t altitude;
};
constexpr double kMetresPer90Degrees = 10001750.0;
static_assert(offsetof(WorldPosition, longitude) == 8);
static_assert(offsetof(WorldPosition, altitude) == 16);
static_assert(sizeof(WorldPosition) == 24);

// sim1 9's user aircraft object (defined here: the fields the core reads). Word 0 is its
// routine table, shared by every aircraft object as the simulator's are:
//   entry 0   uint32_t __stdcall (object, double seconds): the per-frame routine, which the
//             pump calls once a tick; its result is traced.
//   entry 27  uint32_t __stdcall (object): the aircraft's description object (0 = none).
// The description object's entry 54 is uint32_t __stdcall (description, text number, buffer,
// room, 0): it writes text number 4, the aircraft's title, cut to room - 1 and ended with a
// NUL, and returns 1 (0 for another text number). The word at byte 176 points to the
// aircraft's status record, whose word at byte 4 is the simulator's state flag.
constexpr int kAircraftFrameEntry = 0;
constexpr int kAircraftDescriptionEntry = 27;
constexpr int kDescriptionTextEntry = 54;
constexpr uint32_t kAircraftTitleText = 4;
constexpr int kAircraftRoutineCount = 28;
constexpr int kDescriptionRoutineCount = 55;
using AircraftFrameFn = uint32_t(__stdcall*)(void* object, double seconds);

struct AircraftStatus {
  uint32_t reserved;
  uint32_t state_flag;  // 4
};
static_assert(offsetof(AircraftStatus, state_flag) == 4);

struct AircraftDescription {
  void** routines;  // at least kDescriptionRoutineCount entries
};

struct UserAircraftObject {
  void** routines;       // 0: at least kAircraftRoutineCount entries
  uint32_t reserved0;
  WorldPosition position;  // 8
  uint32_t heading16;    // 32, 0x10000 = full turn
  uint32_t on_ground;    // 36, nonzero on the ground
  double ground_speed_kt;  // 40
  uint8_t reserved1[128];
  AircraftStatus* status;  // 176
  uint32_t reserved2;
};
static_assert(offsetof(UserAircraftObject, routines) == 0);
static_assert(offsetof(UserAircraftObject, position) == 8);
static_assert(offsetof(UserAircraftObject, heading16) == 32);
static_assert(offsetof(UserAircraftObject, on_ground) == 36);
static_assert(offsetof(UserAircraftObject, ground_speed_kt) == 40);
static_assert(offsetof(UserAircraftObject, status) == 176);
static_assert(sizeof(UserAircraftObject) == 184);

// The record SimConnect's dispatch hands over for a queued event (defined here).
struct SimConnectRecv {
  uint32_t size;     // sizeof(SimConnectRecv)
  uint32_t version;  // 1
  uint32_t id;       // kind of record: 4 = event
  uint32_t event_id;
  uint32_t data;
};
static_assert(offsetof(SimConnectRecv, event_id) == 12);
static_assert(offsetof(SimConnectRecv, data) == 16);
static_assert(sizeof(SimConnectRecv) == 20);
constexpr uint32_t kRecvEvent = 4;
using DispatchFn = void(__stdcall*)(const SimConnectRecv* data, uint32_t size, void* context);

constexpr int32_t kSimConnectFail = static_cast<int32_t>(0x80004005);  // E_FAIL

// The libraries, as the facades name themselves to the host.
enum Library : int { kSimConnect = 0, kApi, kG3d, kSim1, kSimScheduler, kUtil, kWindow };

}  // namespace rgw::fsx

// The entries, undecorated __stdcall names; the .def files give each its ordinal.
extern "C" {
int32_t __stdcall SimConnect_Open(uint32_t* handle, const char* name, uint32_t window,
                                  uint32_t user_message, uint32_t event, uint32_t config_index);
int32_t __stdcall SimConnect_CallDispatch(uint32_t handle, rgw::fsx::DispatchFn routine,
                                          void* context);
int32_t __stdcall SimConnect_SetSystemState(uint32_t handle, const char* state, uint32_t integer,
                                            uint32_t float_bits, const char* text);
int32_t __stdcall SimConnect_Close(uint32_t handle);
}
