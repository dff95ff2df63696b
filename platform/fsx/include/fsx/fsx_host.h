// The stand-in FSX: a host that lays out an FSX folder in a temporary folder (SimConnect.dll
// and FSX's libraries api.dll, g3d.dll, sim1.dll, simscheduler.dll, util.dll and window.dll at
// its root, the module maker's folder "Neskora\" with its "bin\" below it), plays NeskCoreX:
// loads a core module DLL from "Neskora\bin", calls its `Init` (export ordinal 2) with a
// `CoreStartInfo` whose log routines write into the trace, and later its `Deinit` (ordinal 1);
// runs a deterministic tick pump; and records every call into one trace that tests read. It
// has no flight model and draws nothing. Tests link this library directly; fsxsim.exe wraps it.
//
// The libraries are thin: each entry hands (library, ordinal, argument words) to the host
// through the export `FsxSimCall` of the loading program, so all state lives here, once.
//
// Typical test:
//   FsxHost sim;                                           // one host per process at a time
//   ASSERT_TRUE(sim.Prepare());                            // temp FSX folder with the libraries
//   ASSERT_TRUE(sim.Start(path_of_core_dll));              // copied to Neskora\bin, Init called
//   EXPECT_EQ(sim.init_result(), 0);
//   sim.RunTicks(3); sim.ChooseMenuItem(id); sim.QueueEvent(7, 1); sim.RunTicks(1);
//   EXPECT_TRUE(sim.trace().Has("log", "4 NSCX Init entered"));
//   sim.Stop();                                            // Deinit, then the library is freed
//
// One tick (`Tick`): the tick number advances; while a flight is loaded the user aircraft's
// per-frame routine (whatever entry 0 of its routine table holds now) is called with the
// object and the tick's seconds, its result traced ("aircraft"); the callbacks of kind 1, of kind 3 on every
// `kSteadyTimerTicks`-th tick, of kind 5, then the drawn-frame kinds 17, 13 and 12 run (each
// kind in registration order, a routine registered or removed during the tick counts from the
// next call on); queued SimConnect events wait for the module's own dispatch call; last the
// main window's messages are pumped. Nothing depends on wall time.
//
// Trace kinds: "load", "init", "deinit", "log" ("<level> <text>", line end stripped),
// "simconnect", "dispatch", "dialogmode", "setting", "menu", "menu-chosen", "list",
// "callback+", "callback-", "memory", "g3d", "window", "textwin", "aircraft", "error". Units and argument orders that
// FSX leaves open are defined in fsx_interface.h.
#pragma once

#include <windows.h>

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "fsx/fsx_interface.h"
#include "simcommon/profile_store.h"
#include "simcommon/text_windows.h"
#include "simcommon/trace.h"

namespace rgw::fsx {

struct MenuItem {
  uint32_t id = 0;
  uint32_t parent = 0;  // a menu id (from api 122) or 0 for a menu itself
  uint32_t kind = 0;
  std::string text;
  MenuRoutineFn routine = nullptr;
  uint32_t state = 0;
  bool is_menu = false;
};

class FsxHost {
 public:
  FsxHost();
  ~FsxHost();
  FsxHost(const FsxHost&) = delete;
  FsxHost& operator=(const FsxHost&) = delete;

  static FsxHost* Current();

  // Lays out the FSX folder in a new temporary folder (removed again with the host) and loads
  // its libraries, so that the core module binds to these and the host reaches their data.
  // The FSX folder is the current folder until the host goes, as in the simulator.
  bool Prepare();
  // Loads the module (copied to Neskora\bin\<file name>) and calls Init with a start record of
  // this build. False when the module or its exports cannot be had; Init's result is kept.
  bool Start(const std::string& module_source, uint32_t sim_build = kSimBuild);
  int init_result() const { return init_result_; }
  // Deinit (when Init was called), then the module is freed. Safe to call twice.
  void Stop();

  void Tick();
  void RunTicks(int n) {
    for (int i = 0; i < n; ++i) Tick();
  }
  uint32_t tick_count() const { return tick_; }

  // An event for the next SimConnect_CallDispatch.
  void QueueEvent(uint32_t event_id, uint32_t data);
  // The next SimConnect_Open fails.
  void FailNextOpen() { fail_next_open_ = true; }
  // The root text the next Start hands to Init in place of root_path(): its first 260 bytes,
  // with no NUL in the record when it has 260 or more.
  void set_start_root(const std::string& root) { start_root_ = root; }
  // Calls the routine of a menu item as FSX does when the user chooses it. False when there
  // is no such command item.
  bool ChooseMenuItem(uint32_t item_id);
  const MenuItem* FindMenuItem(uint32_t id) const;
  std::vector<MenuItem> MenuItemsOf(uint32_t parent) const;  // in menu order
  // The first item (not a menu) of any menu whose text is this; 0 when there is none.
  uint32_t FindMenuItemByText(const std::string& text) const;
  bool menu_exists(uint32_t id) const;

  const std::string& sim_path() const { return sim_path_; }  // ends with "\"
  std::string root_path() const { return sim_path_ + "Neskora\\"; }
  simcommon::Trace& trace() { return trace_; }
  simcommon::ProfileStore& profiles() { return profiles_; }
  SimState& state() { return *state_; }  // api.dll's export 304
  EyeRecord& eye() { return *eye_; }      // inside g3d.dll
  float& viewer_distance() { return *viewer_distance_; }
  // What routine 9 of the frame's draw object returns; g3d 3 draws only into it.
  uint32_t draw_target() const { return reinterpret_cast<uint32_t>(&draw_target_); }
  // The user aircraft: its object, whether sim1 9 gives it (a flight is loaded), its title
  // (text 4 of its description object), its status record, and the simulator's own
  // per-frame routine, which counts its calls.
  UserAircraftObject& aircraft() { return aircraft_; }
  void set_aircraft_loaded(bool loaded) { aircraft_loaded_ = loaded; }
  void set_aircraft_title(const std::string& title) { aircraft_title_ = title; }
  const std::string& aircraft_title() const { return aircraft_title_; }
  AircraftStatus& aircraft_status() { return aircraft_status_; }
  void** aircraft_routines() { return aircraft_routines_; }
  static AircraftFrameFn own_aircraft_frame();
  uint32_t aircraft_frames() const { return aircraft_frames_; }
  // The result the simulator's own per-frame routine returns.
  void set_aircraft_frame_result(uint32_t result) { aircraft_frame_result_ = result; }
  HWND main_window() const { return main_window_; }
  void set_ground_elevation(double feet) { ground_elevation_ft_ = feet; }
  HMODULE module() const { return module_; }
  bool simconnect_open() const { return simconnect_handle_ != 0; }
  int dialog_mode() const { return dialog_mode_; }
  size_t callback_count(uint32_t kind) const;
  // The interface window objects that window 28 makes (lines, shown state, parameters).
  simcommon::TextWindows& text_windows() { return text_windows_; }

  // Entry point of every library call (FsxSimCall).
  uint32_t Call(int library, int ordinal, const uint32_t* args, int count);

 private:
  uint32_t CallApi(int ordinal, const uint32_t* a);
  uint32_t CallSimConnect(int ordinal, const uint32_t* a);
  uint32_t CallOther(int library, int ordinal, const uint32_t* a);
  uint32_t Settings(int ordinal, const uint32_t* a);
  uint32_t Menus(int ordinal, const uint32_t* a);
  uint32_t Lists(int ordinal, const uint32_t* a);
  void RunCallbacks(uint32_t kind);
  bool CreateMainWindow();

  simcommon::Trace trace_;
  simcommon::ProfileStore profiles_{trace_};
  std::string temp_folder_;
  std::string previous_directory_;  // the process's current folder before Prepare
  std::string sim_path_;
  HMODULE module_ = nullptr;
  DeinitFn deinit_ = nullptr;
  bool init_called_ = false;
  int init_result_ = -1;
  CoreStartInfo start_info_{};
  HWND main_window_ = nullptr;
  uint32_t tick_ = 0;
  SimState* state_ = nullptr;
  DrawObject draw_object_{};
  DrawFrame draw_frame_{};
  uint32_t draw_target_ = 0x44524157;  // "DRAW"
  EyeRecord* eye_ = nullptr;
  float* viewer_distance_ = nullptr;
  std::vector<HMODULE> libraries_;  // the libraries, loaded from the FSX folder by Prepare
  UserAircraftObject aircraft_{};
  bool aircraft_loaded_ = true;
  std::string aircraft_title_ = "Stand-in Airliner";
  AircraftStatus aircraft_status_{};
  void* aircraft_routines_[kAircraftRoutineCount] = {};
  void* description_routines_[kDescriptionRoutineCount] = {};
  AircraftDescription description_{};
  uint32_t aircraft_frames_ = 0;
  uint32_t aircraft_frame_result_ = 0;
  friend struct AircraftRoutines;
  double ground_elevation_ft_ = 0;
  // SimConnect
  uint32_t simconnect_handle_ = 0;
  bool fail_next_open_ = false;
  std::optional<std::string> start_root_;
  int dialog_mode_ = 0;
  std::deque<SimConnectRecv> events_;
  // api.dll
  std::map<uint32_t, std::vector<CallbackFn>> callbacks_;
  std::vector<MenuItem> menu_;  // menus and items, in menu order
  uint32_t next_item_id_ = kFirstMenuItemId;
  simcommon::TextWindows text_windows_{trace_, [this] { return uint64_t{tick_}; },
                                      [] { return kTickMs; }};  // window 28's objects
};

}  // namespace rgw::fsx
