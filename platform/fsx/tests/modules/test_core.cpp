// A small FSX core module of our own: it imports SimConnect.dll and FSX's libraries by
// ordinal the way the FSX core does, so the tests see the stand-in answer real calls. Init
// logs, asks for the main window, checks the build, opens SimConnect, dispatches once and
// registers a deferred set-up on the every-frame callback; that set-up builds a menu whose
// command items log when chosen and unregisters itself. Deinit closes and removes it all.
#include <windows.h>

#include <cstdint>
#include <cstring>

#include "fsx/fsx_entries.h"
#include "fsx/fsx_interface.h"

using namespace rgw::fsx;

extern "C" __declspec(dllimport) SimState SimStateBlock;  // api.dll data export 304

namespace {

const CoreStartInfo* g_info = nullptr;
LogRoutineFn g_log = nullptr;
LogFormatRoutineFn g_logf = nullptr;
uint32_t g_simconnect = 0;
uint32_t g_main_window = 0;
bool g_deferred_done = false;
uint32_t g_item = 0, g_dispatched = 0;
char g_settings[264];
constexpr uint32_t kOurMenu = 0x1010;

template <typename T>
uint32_t W(T* p) {
  return reinterpret_cast<uint32_t>(p);
}

void __stdcall Dispatch(const SimConnectRecv* recv, uint32_t, void*) {
  ++g_dispatched;
  if (recv && recv->id == kRecvEvent) g_logf("Event %1!d! data %2!d!\r\n", 4, recv->event_id, recv->data);
}

void __stdcall OnItem(uint32_t id) { g_logf("chosen %1!04X!\r\n", 4, id); }

void __stdcall Deferred(uint32_t, uint32_t) {
  if (g_deferred_done) return;
  g_deferred_done = true;
  g_log("DeferredInit entered\r\n", 4);
  if (Api130(kOurMenu) == 0 && Api122(0, kOurMenu, kTopMenuId, 0) != 0) {
    g_log("menu failed\r\n", 1);
  } else {
    g_item = Api131(kOurMenu, kMenuKindCommand, W("First"), W(&OnItem));
    Api131(kOurMenu, kMenuKindSeparator, 0xFFFFFFFF, 0);
    uint32_t before = Api132(g_item, kMenuKindCommand, W("Zeroth"), W(&OnItem));
    g_logf("MenuInsert '%1' before %2!04X! returned %3!04X!\r\n", 3, W("Zeroth"), g_item, before);
  }
  Api232(kEveryFrame, W(&Deferred));
}

}  // namespace

extern "C" int __stdcall Init(const CoreStartInfo* info) {
  g_info = info;
  g_log = reinterpret_cast<LogRoutineFn>(info->LogRoutine);
  g_logf = reinterpret_cast<LogFormatRoutineFn>(info->LogFormatRoutine);
  g_log("NSCX Init entered\r\n", 4);
  strcpy(g_settings, info->RootPath);
  strcat(g_settings, "NeskCore");
  uint32_t second = 0xFFFF;
  Api13(W(&g_main_window), W(&second));
  if (info->SimBuild != kSimBuild) {
    g_log("NON-COMPATIBLE FS X VERSION: NeskCore stopped.\r\n", 1);
    return -1;
  }
  if (SimConnect_Open(&g_simconnect, "NeskCore", 0, 0, 0, 0) != 0) {
    g_log("FAILED SimConnect Open()\r\n", 1);
    return -1;
  }
  SimConnect_CallDispatch(g_simconnect, &Dispatch, nullptr);
  Api231(kEveryFrame, W(&Deferred));
  return 0;
}

extern "C" void __stdcall Deinit() {
  g_log("NSCX Deinit entered\r\n", 4);
  if (g_simconnect) SimConnect_Close(g_simconnect);
  g_simconnect = 0;
  if (Api130(kOurMenu)) Api128(kOurMenu);
}

// HostList: append three, find, remove the middle one, find again, empty, release.
// Returns 0 when every step gave what FSX gives, else the number of the failed step.
extern "C" int __stdcall TestListScenario() {
  struct Entry {
    uint32_t key;
    uint32_t value;
  };
  HostList list{0, 0, 4, sizeof(Entry), 0, 0, nullptr};
  Entry e[3] = {{1, 10}, {2, 20}, {3, 30}};
  for (auto& x : e)
    if (!Api165(W(&list), W(&x))) return 1;
  Api165(W(&list), 0);  // a zeroed fourth
  if (list.count != 4 || list.capacity != 4) return 2;
  if (!Api165(W(&list), W(&e[0])) || list.capacity != 8) return 3;  // grows by the step
  uint32_t key = 2;
  auto* found = reinterpret_cast<Entry*>(Api171(W(&list), 0, W(&key), 4, 0));
  if (!found || found->value != 20) return 4;
  if (Api167(W(&list), W(found)) != 1) return 5;
  auto* data = reinterpret_cast<Entry*>(list.data);
  if (list.count != 4 || data[1].key != 3 || data[2].key != 0 || data[3].key != 1) return 6;
  if (Api171(W(&list), 0, W(&key), 4, 0) != 0) return 7;
  key = 1;
  if (Api171(W(&list), 1, W(&key), 4, 0) != W(&data[3])) return 8;  // start after the first
  if (Api167(W(&list), W(&data[0]) + 2) != 0) return 9;  // not an element boundary
  Api168(W(&list));
  if (list.count != 0 || !list.data) return 10;
  Api166(W(&list));
  if (list.data || list.capacity != 0) return 11;
  return 0;
}

// The dialog mode around a modal dialog (nested dialogs only toggle at the outermost).
extern "C" int __stdcall TestDialog(int on) {
  return SimConnect_SetSystemState(g_simconnect, "DialogMode", on ? 1 : 0, 0, "");
}

// Settings through api 49/50/57/58/60 on RootPath + "NeskCore" (+ ".CFG").
extern "C" int __stdcall TestSettings() {
  if (!Api50(W("Main"), W("Count"), static_cast<uint32_t>(-42), W(g_settings), 36)) return 1;
  if (!Api58(W("Main"), W("Name"), W("Ramp 7"), W(g_settings), 36)) return 2;
  int32_t value = 5;
  if (Api49(W("main"), W("COUNT"), W(&value), W(g_settings), 36) != 1 || value != -42) return 3;
  value = 5;
  if (Api49(W("Main"), W("Missing"), W(&value), W(g_settings), 36) != 0 || value != 5) return 4;
  char text[4] = "xyz";
  if (Api57(W("Main"), W("Name"), W(text), sizeof text, W(g_settings), 36) != 1 ||
      strcmp(text, "Ram") != 0) return 5;  // cut to the room
  strcpy(text, "abc");
  if (Api57(W("Main"), W("None"), W(text), sizeof text, W(g_settings), 36) != 0 ||
      strcmp(text, "abc") != 0) return 6;
  if (Api50(W("Main"), W("Count"), 1, W(g_settings), 35) != 0) return 7;  // wrong selector
  if (!Api60(W("Main"), W(g_settings), 36)) return 8;
  value = 5;
  if (Api49(W("Main"), W("Count"), W(&value), W(g_settings), 36) != 0 || value != 5) return 9;
  return 0;
}

// Memory, texts, folder, state block and the smaller libraries.
extern "C" int __stdcall TestServices() {
  uint32_t block = 0;
  if (Api106(0, 16, W(&block), 0) != 0 || !block) return 1;
  char* p = reinterpret_cast<char*>(block);
  memcpy(p, "abcdef", 7);
  Api110(block + 1, block, 5);  // overlapping move
  if (strcmp(p, "aabcde") != 0) return 2;
  Api108(W(&block));
  if (block != 0) return 3;
  if (Api159(W("hello")) != 5) return 4;
  if (Api160(W("Ab"), W("Ab")) != 0 || Api160(W("Ab"), W("ab")) == 0) return 5;
  if (Api162(W("Ab"), W("aB")) != 0 || Api162(W("Ab"), W("Ac")) == 0) return 6;
  char folder[260];
  Api67(W(folder), sizeof folder);
  size_t n = strlen(folder);
  if (n == 0 || folder[n - 1] != '\\' || strncmp(folder, g_info->RootPath, n) != 0) return 7;
  const SimState* state = &SimStateBlock;
  auto* aircraft = reinterpret_cast<const UserAircraftObject*>(Sim1_9());
  if (!aircraft) return 9;
  if (Sched7() != kTickMs) return 10;
  int32_t s = 0, c = 0;
  Util72(0x4000, W(&s), W(&c));  // a quarter turn: east
  if (s != 32767 || c != 0) return 11;
  Util72(0xA000, W(&s), W(&c));  // 225 degrees
  if (s != -23170 || c != -23170) return 11;
  // The display objects' longitude scale: one longitude unit at the equator is
  // 40007000 m / 2^32 east, so the lower half >> 16 is about 610; at 60 degrees half that.
  int64_t lat = 0, one = int64_t{1} << 32, east = 0, back = 0;
  Util78(W(&one), W(&lat), W(&east));
  if ((static_cast<int32_t>(east) >> 16) != 610 || (east >> 32) != 0) return 12;
  lat = static_cast<int64_t>(kMetresPer90Degrees * 2 / 3) << 32;
  Util78(W(&one), W(&lat), W(&east));
  if ((static_cast<int32_t>(east) >> 16) != 305) return 12;
  Util77(W(&east), W(&lat), W(&back));
  if (back < one - (one >> 20) || back > one + (one >> 20)) return 13;  // to the rounding
  WorldPosition pos{int64_t{5281000} << 32, int64_t{101440000} << 32, int64_t{430} << 32};
  double ground = -1;
  if (G3d14(W(&pos), W(&ground)) != 1) return 14;
  g_logf("ground %1!d!\r\n", 4, static_cast<int>(ground));
  if (G3d3(7, W(&pos), 0x1234) != 0) return 16;  // not the frame's draw target
  const uint32_t parameters[18] = {0x600};
  if (Window28(W("Ramp"), 0, 0) != 0) return 15;  // no parameters
  uint32_t window = Window28(W("Ramp"), W(parameters), 0);
  // Entry 1 (is shown) of the object's table, then destroyed once.
  auto* table = *reinterpret_cast<void* const* const*>(window);
  auto isShown = reinterpret_cast<int32_t(__stdcall*)(uint32_t)>(table[1]);
  if (!window || isShown(window) != 0 || Window29(window) != 1 || Window29(window) != 0)
    return 15;
  return state->paused ? 100 + aircraft->on_ground : 0;
}

extern "C" int __stdcall TestDispatch() {
  g_dispatched = 0;
  SimConnect_CallDispatch(g_simconnect, &Dispatch, nullptr);
  return static_cast<int>(g_dispatched);
}

// The eye record and viewer distance at their distances from g3d export 3, read as the FSX
// core reads them: the latitude's upper half and the distance truncated toward zero.
extern "C" int __stdcall TestEye() {
  auto* image = reinterpret_cast<const uint8_t*>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleA(".\\G3D.DLL"), MAKEINTRESOURCEA(kG3dDrawOrdinal))));
  if (!image) return -1;
  auto* eye = reinterpret_cast<const int32_t*>(image + kEyeRecordOffset);
  auto* distance = reinterpret_cast<const float*>(image + kViewerDistanceOffset);
  return eye[1] * 1000 + static_cast<int>(*distance) + SimStateBlock.second_models * 100000;
}

// Display objects as the FSX core draws them: kind 17 finds the draw target through the
// frame's object, kind 13 draws into it.
namespace {
uint32_t g_target = 0;
WorldPosition g_place{int64_t{5253000} << 32, int64_t{104420000} << 32, int64_t{457} << 32};
void __stdcall DrawSetup(uint32_t, uint32_t frame) {
  auto* f = reinterpret_cast<const DrawFrame*>(frame);
  g_target = f && f->object && f->object->routines && f->object->routines[9]
                 ? f->object->routines[9]()
                 : 0;
}
void __stdcall DrawMain(uint32_t, uint32_t) {
  if (g_target) G3d3(0x51, W(&g_place), g_target);
}
}  // namespace

extern "C" int __stdcall TestDraw() {
  return Api231(kDrawnFrame17, W(&DrawSetup)) && Api231(kDrawnFrame13, W(&DrawMain)) ? 0 : 1;
}
