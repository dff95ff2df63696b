// Test support: NeskCore2004.DLL in a temporary simulator folder of the stand-in simulator,
// the text sink that the core finds in this program, and a watcher that answers the core's
// dialogs from inside their modal loops.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core_services.h"
#include "fs2004/sim_folder.h"
#include "fs2004/sim_host.h"

namespace coretest {

// One simulator with NeskCore in its Modules folder. The current folder is the simulator
// folder while it runs, as in the simulator.
class CoreSim {
 public:
  CoreSim();
  ~CoreSim();
  rgw::fs9::SimFolder& folder() { return folder_; }
  bool Start();  // loads, binds and initialises
  void Shutdown();
  rgw::fs9::SimHost& sim() { return *sim_; }
  const neskcore::CoreLinkage* linkage() const;
  const neskcore::CoreServiceTable& services() const { return linkage()->Services; }
  const rgw::fs9::LoadedModule* core() const;
  uint8_t* state();  // the simulation-state block
  std::string CoreSettings() const { return folder_.path() + "\\Neskora\\NeskCore.CFG"; }
  std::string ReadSetting(const char* section, const char* key) const;

 private:
  rgw::fs9::SimFolder folder_;
  std::unique_ptr<rgw::fs9::SimHost> sim_;
  char previousFolder_[MAX_PATH] = {};
};

// What the text sink received.
struct SinkCall {
  std::string text;
  uint32_t a, b;
};
std::vector<SinkCall>& SinkCalls();
void SetSinkResult(int32_t result);

// A dialog as the watcher saw it: caption, message text (control 1001) and its push buttons
// from left to right.
struct SeenButton {
  int id;
  std::string label;
  bool visible, enabled;
};
struct SeenDialog {
  std::string caption, text;
  bool centred = false;
  std::vector<SeenButton> buttons;  // by position: left, middle, right
  std::vector<std::pair<int, std::string>> controls;  // every child: id and text
  SIZE units = {};                                   // client size in dialog units
  std::vector<SeenButton> Shown() const;
};

// While it lives, every dialog of this thread is read once and ended with the command id that
// `choose` gives (IDCANCEL when it gives 0).
class DialogWatcher {
 public:
  explicit DialogWatcher(std::function<int(const SeenDialog&)> choose);
  ~DialogWatcher();
  std::vector<SeenDialog> seen;
  std::function<int(const SeenDialog&)> choose;

 private:
  UINT_PTR timer_;
};

}  // namespace coretest
