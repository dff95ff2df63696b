// The sample session of `./rgw demo`: the whole product as a user meets it, in six steps.
//   Install    an empty sample FS2004 folder gets the product image in Tarvolen\RGW and the
//              installer's registry values; RGWHelp, driven like a user's clicks, installs the
//              simulator modules, rewrites the scenery library and activates the sample airport.
//   Fly        the stand-in simulator (the folder's FS9.EXE) starts there, loads our modules
//              from where the manager put them and runs the activated airport's scenery.
//   Serve      RGWRemote, as from a second computer over TCP, shows the airport's service menu
//              and chooses "Pushback": the tow moves the aircraft; the stairs stand at Door1
//              and the service sound plays.
//   Configure  RGWConfig moves Door1 in its door editor over the window link and saves; the
//              scenery follows; the user closes the simulator.
//   FSX        the stand-in FSX with the outside modules' stand-ins starts NSCX_AP.dll, which
//              loads the sample link file's module and the sample package.
//   Remove     RGWDeleter removes the product's registry keys and folder.
// Each step prints what it did and the figures that show it worked, and ends with one result
// line; a failed step is named, and the steps that need it are skipped. The session starts on
// a machine without the product (what earlier runs left in the product's registry keys is put
// aside and given back at the end) and leaves it that way.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "fs2004/world_position.h"

namespace rgw::demo {

struct UserSessionOptions {
  std::string buildDir;     // holds bin\ and dist\Tarvolen\RGW
  std::string testdataDir;  // the source tree's testdata
  std::string image;        // the product image to install (empty: buildDir\dist\Tarvolen\RGW)
  std::string folder;       // the session's folder (the sample folders, traces, copies)
  int port = 0;             // the TCP port of the link; 0 takes a free one
  int serveSeconds = 0;     // the simulator stays up this long for outside clients
  std::string screens;      // a folder for pictures of the programs' windows; "" for none
  std::function<void(const std::string&)> print;
};

enum class StepState { Worked, Failed, Skipped };

struct StepResult {
  std::string name;
  StepState state = StepState::Skipped;
  std::string summary;  // the figures, or why it failed or was skipped
};

// What the session measured, for the session's own test.
struct TowSample {
  double seconds = 0;     // since the choice of "Pushback"
  int16_t status = 0;     // the tow program's status word
  fs9::PoseBlock pose{};  // the user aircraft
};
struct SessionFigures {
  fs9::PoseBlock parked{};              // the aircraft at its stand, before the tow
  float door1[4] = {};                  // Door1 as the scenery had it at the stand
  fs9::WorldPosition stairs{};          // where the stairs stood then
  std::vector<TowSample> tow;           // the tow, sampled until it ended
  float movedDoor1[4] = {};             // Door1 after the door editor moved it
  fs9::PoseBlock movedAt{};             // the aircraft then
  fs9::WorldPosition movedStairs{};     // the stairs then
  std::string profileLine;              // the Door1 line of choreo.cfg after the save
  std::vector<std::string> fsxMenu;     // the FSX menu's items (texts)
  std::vector<std::string> fsxSettings; // settings the FSX package's scripts wrote
  size_t fsxDraws = 0;                  // draws of the sample module's display object
  std::vector<std::string> leftOver;    // sample-folder changes from before the install to
                                        // after the removal
};

class UserSession {
 public:
  explicit UserSession(UserSessionOptions options);
  ~UserSession();
  UserSession(const UserSession&) = delete;
  UserSession& operator=(const UserSession&) = delete;

  // Runs the steps; true when every one worked.
  bool Run();
  const std::vector<StepResult>& steps() const;
  const SessionFigures& figures() const;
  // The first step that failed ("" when none did).
  std::string FailedStep() const;

  struct Context;

 private:
  std::unique_ptr<Context> context_;
};

}  // namespace rgw::demo
