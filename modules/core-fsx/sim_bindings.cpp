// Run-time binding of FSX's libraries: every entry the core calls, looked up by ordinal in
// the libraries that the simulator process holds, and SimConnect.dll by name. Also the small
// wrappers over the settings, list and callback entries.
#include "sim_bindings.h"

#include <windows.h>

#include <iterator>

#include "core_state.h"

namespace nscx::sim {

// Keeps one pointer per simulator entry and lets the rest of the core call through it.
// BindSimLibraries fills all these pointers and the state block in one step, and the settings,
// list and callback wrappers call through them without a null check, so it must have returned true
// first. Pointers travel as 32-bit words, which holds only in a 32-bit process. SimConnect follows
// a separate path: SimConnectOpen loads it on demand, and ReleaseSimConnect drops it again.
Entry2 Api13;
Entry5 Api49, Api50, Api58;
Entry6 Api57;
Entry3 Api60;
Entry2 Api67;
Entry4 Api106;
Entry1 Api108;
Entry3 Api110;
Entry1 Api159;
Entry2 Api160, Api162;
Entry4 Api122;
Entry2 Api126, Api129;
Entry1 Api128, Api130;
Entry4 Api131, Api132;
Entry2 Api165, Api167;
Entry1 Api166, Api168;
Entry5 Api171;
Entry2 Api231, Api232;
Entry3 G3d3;
Entry2 G3d14;
Entry0 Sim1_9;
Entry0 Sched7;
Entry3 Util72, Util77, Util78;
Entry3 Window28;
Entry1 Window29;

namespace {

// The order must match LibraryIndex, whose values index the module array built from these names.
constexpr const char* kLibraries[] = {"api.dll", "g3d.dll", "sim1.dll", "simscheduler.dll",
                                      "util.dll", "window.dll"};
enum LibraryIndex { kApi, kG3d, kSim1, kScheduler, kUtil, kWindow };

struct Binding {
  LibraryIndex library;
  int ordinal;
  // Untyped because the entries differ in argument count. Nothing checks the declared count
  // against the library, and a __stdcall callee removes its own arguments, so a wrong EntryN type
  // would unbalance the stack.
  void* target;  // address of the entry pointer
};

// Each row ties an ordinal to its pointer: {kG3d, 14, &G3d14} looks up ordinal 14 in modules[1],
// g3d.dll. An entry declared above but left out here would stay null.
const Binding kBindings[] = {
    {kApi, 13, &Api13},     {kApi, 49, &Api49},     {kApi, 50, &Api50},
    {kApi, 57, &Api57},     {kApi, 58, &Api58},     {kApi, 60, &Api60},
    {kApi, 67, &Api67},     {kApi, 106, &Api106},   {kApi, 108, &Api108},
    {kApi, 110, &Api110},   {kApi, 159, &Api159},   {kApi, 160, &Api160},
    {kApi, 162, &Api162},   {kApi, 122, &Api122},   {kApi, 126, &Api126},
    {kApi, 128, &Api128},   {kApi, 129, &Api129},   {kApi, 130, &Api130},
    {kApi, 131, &Api131},   {kApi, 132, &Api132},   {kApi, 165, &Api165},
    {kApi, 166, &Api166},   {kApi, 167, &Api167},   {kApi, 168, &Api168},
    {kApi, 171, &Api171},   {kApi, 231, &Api231},   {kApi, 232, &Api232},
    {kG3d, 3, &G3d3},       {kG3d, 14, &G3d14},     {kSim1, 9, &Sim1_9},
    {kScheduler, 7, &Sched7}, {kUtil, 72, &Util72}, {kUtil, 77, &Util77},
    {kUtil, 78, &Util78},   {kWindow, 28, &Window28}, {kWindow, 29, &Window29},
};

bool bound = false;
rgw::fsx::SimState* state = nullptr;

// GetProcAddress reads its name argument as an ordinal when the high word is zero, so the ordinal
// must fit in 16 bits.
FARPROC ByOrdinal(HMODULE module, int ordinal) {
  return GetProcAddress(module, reinterpret_cast<LPCSTR>(static_cast<uintptr_t>(ordinal)));
}

// SimConnect.dll
using OpenFn = int32_t(__stdcall*)(uint32_t*, const char*, uint32_t, uint32_t, uint32_t,
                                   uint32_t);
using DispatchCallFn = int32_t(__stdcall*)(uint32_t, rgw::fsx::DispatchFn, void*);
using SetStateFn = int32_t(__stdcall*)(uint32_t, const char*, uint32_t, uint32_t, const char*);
using CloseFn = int32_t(__stdcall*)(uint32_t);
HMODULE simconnect = nullptr;
OpenFn openFn = nullptr;
DispatchCallFn dispatchFn = nullptr;
SetStateFn setStateFn = nullptr;
CloseFn closeFn = nullptr;

bool BindSimConnect() {
  if (simconnect) return true;
  // LoadLibrary takes a reference of its own, unlike GetModuleHandle below, so FreeLibrary has to
  // balance it.
  HMODULE module = LoadLibraryA("SimConnect.dll");
  if (!module) return false;
  openFn = reinterpret_cast<OpenFn>(reinterpret_cast<void*>(GetProcAddress(module, "SimConnect_Open")));
  dispatchFn = reinterpret_cast<DispatchCallFn>(
      reinterpret_cast<void*>(GetProcAddress(module, "SimConnect_CallDispatch")));
  setStateFn = reinterpret_cast<SetStateFn>(
      reinterpret_cast<void*>(GetProcAddress(module, "SimConnect_SetSystemState")));
  closeFn = reinterpret_cast<CloseFn>(reinterpret_cast<void*>(GetProcAddress(module, "SimConnect_Close")));
  if (!openFn || !dispatchFn || !setStateFn || !closeFn) {
    FreeLibrary(module);
    return false;
  }
  // Set only once all four entries are found, so after a failure the next open tries the load
  // again.
  simconnect = module;
  return true;
}

constexpr uint32_t kSelector = rgw::fsx::kProfileFileSelector;
// Evaluated on each settings call, so nothing here caches the path.
uint32_t Path() { return Word(Core.SettingsPath); }

}  // namespace

bool BindSimLibraries() {
  if (bound) return true;
  HMODULE modules[std::size(kLibraries)] = {};
  // GetModuleHandle adds no reference, so an early return has nothing to free.
  for (size_t i = 0; i < std::size(kLibraries); ++i)
    if (!(modules[i] = GetModuleHandleA(kLibraries[i]))) return false;
  // Addresses are gathered locally first, so one missing ordinal leaves every global pointer as it
  // was.
  FARPROC found[std::size(kBindings)] = {};
  for (size_t i = 0; i < std::size(kBindings); ++i)
    if (!(found[i] = ByOrdinal(modules[kBindings[i].library], kBindings[i].ordinal))) return false;
  // This export is data, so the address returned is the block itself and is never called.
  auto* block = reinterpret_cast<rgw::fsx::SimState*>(
      reinterpret_cast<void*>(ByOrdinal(modules[kApi], rgw::fsx::kSimStateOrdinal)));
  if (!block) return false;
  for (size_t i = 0; i < std::size(kBindings); ++i)
    *static_cast<FARPROC*>(kBindings[i].target) = found[i];
  state = block;
  bound = true;
  return true;
}

bool SimLibrariesBound() { return bound; }
rgw::fsx::SimState* State() { return state; }
// Export 3 serves here as a base address for reading bytes, not as a function to call.
const uint8_t* G3dImage() { return reinterpret_cast<const uint8_t*>(reinterpret_cast<void*>(G3d3)); }

int32_t SimConnectOpen(uint32_t* handle, const char* name) {
  if (!BindSimConnect()) return rgw::fsx::kSimConnectFail;
  // The zeros pass no window, message or event, so messages are fetched by calling
  // SimConnectCallDispatch.
  return openFn(handle, name, 0, 0, 0, 0);
}

int32_t SimConnectCallDispatch(uint32_t handle, rgw::fsx::DispatchFn routine, void* context) {
  return dispatchFn ? dispatchFn(handle, routine, context) : rgw::fsx::kSimConnectFail;
}

int32_t SimConnectSetSystemState(uint32_t handle, const char* name, uint32_t value) {
  // Only the integer argument carries the value; the float is passed as zero bits and the string
  // is empty.
  return setStateFn ? setStateFn(handle, name, value, 0, "") : rgw::fsx::kSimConnectFail;
}

int32_t SimConnectClose(uint32_t handle) {
  return closeFn ? closeFn(handle) : rgw::fsx::kSimConnectFail;
}

// Close the handle first: once the pointers are cleared, SimConnectClose just returns
// kSimConnectFail. Clearing them also keeps later calls from jumping into an unloaded library, and
// a new SimConnectOpen loads it afresh.
void ReleaseSimConnect() {
  if (!simconnect) return;
  FreeLibrary(simconnect);
  simconnect = nullptr;
  openFn = nullptr;
  dispatchFn = nullptr;
  setStateFn = nullptr;
  closeFn = nullptr;
}

int32_t ReadSettingInt(const char* section, const char* key, int32_t fallback) {
  // Preset because the result of Api49 is not looked at: if the call leaves the value untouched,
  // the caller gets the fallback.
  int32_t value = fallback;
  Api49(Word(section), Word(key), Word(&value), Path(), kSelector);
  return value;
}

void ReadSettingText(const char* section, const char* key, char* text, uint32_t room) {
  Api57(Word(section), Word(key), Word(text), room, Path(), kSelector);
}

bool WriteSettingInt(const char* section, const char* key, int32_t value) {
  // The cast keeps the bits, so -1 is passed as 0xFFFFFFFF.
  return Api50(Word(section), Word(key), static_cast<uint32_t>(value), Path(), kSelector) != 0;
}

bool WriteSettingText(const char* section, const char* key, const char* text) {
  return Api58(Word(section), Word(key), Word(text), Path(), kSelector) != 0;
}

bool DeleteSettingSection(const char* section) {
  return Api60(Word(section), Path(), kSelector) != 0;
}

void* ListAppend(rgw::fsx::HostList* list, const void* element) {
  return reinterpret_cast<void*>(static_cast<uintptr_t>(Api165(Word(list), Word(element))));
}

// Later elements move down, so pointers held to them no longer match their elements; a loop that
// removes should walk from the end.
bool ListRemove(rgw::fsx::HostList* list, void* element) {
  return Api167(Word(list), Word(element)) != 0;
}

// The key is compared as raw bytes. The sound list, for example, passes the address of a buffer
// pointer with length 4 and offset 0 to match the first field of a record.
void* ListFind(rgw::fsx::HostList* list, uint32_t start, const void* key, uint32_t key_length,
               uint32_t key_offset) {
  return reinterpret_cast<void*>(static_cast<uintptr_t>(
      Api171(Word(list), start, Word(key), key_length, key_offset)));
}

void ListEmpty(rgw::fsx::HostList* list) { Api168(Word(list)); }
void ListRelease(rgw::fsx::HostList* list) { Api166(Word(list)); }

bool RegisterCallback(uint32_t kind, rgw::fsx::CallbackFn routine) {
  return Api231(kind, Word(reinterpret_cast<void*>(routine))) != 0;
}

// Takes the same kind and routine that were registered, and must run before the data the routine
// uses is released.
bool UnregisterCallback(uint32_t kind, rgw::fsx::CallbackFn routine) {
  return Api232(kind, Word(reinterpret_cast<void*>(routine))) != 0;
}

}  // namespace nscx::sim
