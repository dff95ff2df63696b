// What the steps of the user session share: the options, the sample folders, the desktops, the
// running simulator and the session's link client, the listings taken before the install, the
// results, and the session's printing. Each step is a function of its own file
// (install_step.cpp, fly_step.cpp, serve_step.cpp, configure_step.cpp, fsx_step.cpp,
// remove_step.cpp) that reports what it did through Say and returns its outcome.
#pragma once

#include <cstdarg>
#include <memory>
#include <string>
#include <vector>

#include "folder_listing.h"
#include "registry_state.h"
#include "sample_simulator.h"
#include "scenery_watch.h"
#include "screens.h"
#include "sim_process.h"
#include "user_session.h"

namespace rgw::demo {

struct StepOutcome {
  bool ok = false;
  std::string summary;
};
inline StepOutcome Worked(std::string summary) { return {true, std::move(summary)}; }
inline StepOutcome Failed(std::string why) { return {false, std::move(why)}; }

struct UserSession::Context {
  explicit Context(UserSessionOptions o);

  UserSessionOptions options;
  std::vector<StepResult> steps;
  SessionFigures figures;

  int port = 0;
  SampleSimulator sim;
  SessionDesktop simDesktop;     // the simulator PC's desktop: simulator, RGWHelp, RGWConfig
  SessionDesktop remoteDesktop;  // the second computer: no core window is seen there
  Screens screens;

  // Set by Install.
  bool imageLaid = false;              // Tarvolen\RGW is there: Remove has work to do
  FolderListing beforeInstall;         // the sample folder before the product came
  std::vector<std::string> registryBefore;
  // Set by Fly, used until the simulator is closed.
  SimProcess simulator;
  std::unique_ptr<SceneryWatch> watch;
  std::string simTrace;                // the simulator's trace file

  // A line of the step's report (indented under the step).
  void Say(const std::string& line) const;
  // The simulator's trace now.
  std::string Trace() const;
  // Closes the simulator as a user does (WM_CLOSE to its main window); false when it did not
  // end by itself and had to be ended.
  bool CloseSimulator(DWORD* exitCode);
};

StepOutcome InstallStep(UserSession::Context& c);
StepOutcome FlyStep(UserSession::Context& c);
StepOutcome ServeStep(UserSession::Context& c);
StepOutcome ConfigureStep(UserSession::Context& c);
StepOutcome FsxStep(UserSession::Context& c);
StepOutcome RemoveStep(UserSession::Context& c);

std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
// "a, b, c".
std::string Joined(const std::vector<std::string>& parts, const std::string& separator = ", ");
// The trace lines "kind text" that start with `kind `, without the kind.
std::vector<std::string> TraceLines(const std::string& trace, const std::string& kind);

}  // namespace rgw::demo
