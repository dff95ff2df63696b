// The stand-in FS2004 simulator: a host that lays out the simulator's own modules as `Linkage`
// memory images, loads our module DLLs from a simulator folder's Modules folder, binds and
// initialises them, runs a deterministic tick pump on the thread that owns the main window,
// and records what happens in a trace. It has no flight model and draws nothing. Tests link
// this library directly; fs2004sim.exe wraps it as a program.
//
// Typical test:
//   SimFolder folder = SimFolder::CreateTemp();          // Modules\Main.DLL (version 9.1)
//   folder.AddModule("path\\to\\MyModule.dll");           // copied into Modules
//   SimHost sim(folder.path());
//   ASSERT_TRUE(sim.Start());                             // loads, binds, inits
//   sim.RunTicks(20);
//   sim.PostKey(VK_F1); sim.PostMenuCommand(40123); sim.RunTicks(1);
//   EXPECT_TRUE(sim.trace().Has("init", "MyModule.dll"));
//   sim.Shutdown();                                       // deinit in reverse order, unload
//
// One tick (`Tick`): the tick counter and the frame-time word of the simulation state advance,
// every simulator module's `OnTick` runs, then the callbacks of kind 1, of kind 3 on every
// `periodic_ticks()`-th tick (once a simulated second), of kind 5, of kind 13, and of kind 15
// once for every object of `scenery_objects()`; last the main window's messages are pumped
// (posted keys and menu commands are delivered there). Nothing depends on wall time.
//
// Adding a simulator module (one file per module in platform/fs2004/src/):
//   1. Derive from `SimModule`, giving the module ID and the image size around its `Linkage`
//      (bytes above, and bytes below for code slots and data at negative distances):
//        class TextWindowModule : public SimModule {
//         public:
//          explicit TextWindowModule(SimHost& host) : SimModule(host, kTextWindowModule, 1024) {
//            image().SetEntry(200, &TimedText);      // entry at +200
//            image().SetJump(-0x3CB8, &OwnHandler);  // code at a fixed distance below
//          }
//        };
//      Entries are free `RGW_FS9_ENTRY` (__stdcall) functions with 32-bit arguments; they reach
//      the host through `SimHost::Current()` and their module through
//      `SimHost::Current()->Module<TextWindowModule>(kTextWindowModule)`. Record what they do
//      with `host.trace().Add(kind, format, ...)`. Never let an exception leave an entry.
//   2. Declare its factory `std::unique_ptr<SimModule> MakeTextWindowModule(SimHost&)` in
//      sim_modules.h and add one row {ID, factory} to the table in sim_modules.cpp.
//   3. Add the .cpp to FS2004_HOST_SOURCES in platform/fs2004/CMakeLists.txt.
//   The loader then binds every import of that ID to the module's `Linkage`. Shared host
//   state: `trace()`, `callbacks()`, `state()` (simulation-state block), `main_window()`,
//   `profiles()`, `loader()`, `sim_folder()`, `tick_count()`, `scenery_objects()`.
//   Units and argument orders the simulator leaves open are defined in sim_interface.h.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fs2004/module_records.h"
#include "fs2004/callbacks.h"
#include "fs2004/main_window.h"
#include "fs2004/module_image.h"
#include "fs2004/module_loader.h"
#include "fs2004/profile_store.h"
#include "fs2004/sim_folder.h"
#include "fs2004/sim_interface.h"
#include "fs2004/trace.h"

namespace rgw::fs9 {

class SimHost;
class SimStateModule;

// One of the simulator's own modules: a `Linkage` memory image and what backs its entries.
class SimModule {
 public:
  SimModule(SimHost& host, uint32_t module_id, uint32_t above, uint32_t below = 0)
      : host_(host), image_(module_id, above, below) {}
  virtual ~SimModule() = default;
  SimModule(const SimModule&) = delete;
  SimModule& operator=(const SimModule&) = delete;

  uint32_t id() const { return image_.linkage()->ModuleId; }
  const Linkage* linkage() const { return image_.linkage(); }
  ModuleImage& image() { return image_; }
  const ModuleImage& image() const { return image_; }
  SimHost& host() const { return host_; }

  // Called at the start of every tick, before the callbacks.
  virtual void OnTick() {}
  // Called when a loaded module is about to be freed (after its deinit), so that code slots and
  // entry words still pointing into it can be put back.
  virtual void OnModuleFreed(HMODULE) {}

 private:
  SimHost& host_;
  ModuleImage image_;
};

struct SimHostOptions {
  std::string sim_folder;  // the simulator folder (holding Modules\)
  uint32_t tick_ms = 55;   // simulated duration of one tick
};

class SimHost {
 public:
  explicit SimHost(const std::string& sim_folder);
  explicit SimHost(const SimHostOptions& options);
  ~SimHost();
  SimHost(const SimHost&) = delete;
  SimHost& operator=(const SimHost&) = delete;

  // The host of this process (one at a time), or null.
  static SimHost* Current();

  // Creates the main window on the calling thread (which then must run the ticks), the
  // simulator's modules, makes the simulator folder the current folder (until Shutdown), and
  // loads, binds and initialises the modules of Modules\. False when the window or a
  // simulator module cannot be made (traced).
  bool Start();
  // Deinit and unload every module, destroy the window. Also done by the destructor.
  void Shutdown();
  bool started() const { return started_; }

  void Tick();
  void RunTicks(int count);
  // Delivers the window messages waiting now (part of every tick).
  void PumpMessages();
  // True once the main window was closed (menu Exit, WM_CLOSE) or WM_QUIT arrived.
  bool quit_requested() const { return quit_requested_; }

  // Input for the main window, delivered by the next pump: a key with Shift (1) and Ctrl (2)
  // held as given (what GetKeyState reports while the message is handled), and a menu command.
  void PostKey(UINT virtual_key, uint32_t modifiers = 0);
  void PostKeyUp(UINT virtual_key, uint32_t modifiers = 0);
  void PostMenuCommand(WORD command_id);

  // Path + the selector's extension, relative to the simulator folder unless absolute; empty
  // for an unknown selector.
  std::string ResolvePath(const std::string& path, uint32_t selector) const;

  const std::string& sim_folder() const { return sim_folder_; }  // with trailing backslash
  uint32_t tick_ms() const { return tick_ms_; }
  uint32_t periodic_ticks() const { return periodic_ticks_; }
  uint64_t tick_count() const { return tick_count_; }
  // Frame-time word written at every tick: derived from tick_ms unless fixed (0 = derived).
  void SetFixedFrameTime(uint16_t units) { fixed_frame_time_ = units; }

  Trace& trace() { return trace_; }
  CallbackRegistry& callbacks() { return callbacks_; }
  ProfileStore& profiles() { return profiles_; }
  ModuleLoader& loader() { return loader_; }
  MainWindow& window() { return window_; }
  HWND main_window() const { return window_.handle(); }
  SimStateModule& state();
  // Objects reported to kind-15 callbacks, one call each per tick.
  std::vector<uint32_t>& scenery_objects() { return scenery_objects_; }

  // The simulator's own module with this ID, or null.
  SimModule* FindModule(uint32_t module_id) const;
  template <class T>
  T* Module(uint32_t module_id) const {
    return static_cast<T*>(FindModule(module_id));
  }
  const Linkage* SimModuleLinkage(uint32_t module_id) const;

 private:
  void OnModuleFreed(HMODULE module);

  std::string sim_folder_;
  std::string previous_folder_;  // the current folder before Start
  uint32_t tick_ms_;
  uint32_t periodic_ticks_;
  Trace trace_;
  CallbackRegistry callbacks_;
  ProfileStore profiles_;
  MainWindow window_;
  std::vector<std::unique_ptr<SimModule>> modules_;
  ModuleLoader loader_;
  std::vector<uint32_t> scenery_objects_;
  bool started_ = false;
  bool quit_requested_ = false;
  uint64_t tick_count_ = 0;
  uint64_t frame_time_accumulated_ = 0;  // in 1/1536 s x 1000 (exact for whole milliseconds)
  uint16_t fixed_frame_time_ = 0;
};

}  // namespace rgw::fs9
