// The sample session of `./rgw demo`: the sample simulator folder laid out, the stand-in
// simulator started on it with the sample airport, a sample desktop client (this process,
// through the tools' request layer over NeskCli) that connects by the window link and then
// by TCP and on each link reads the simulator version from SystemVars, the user aircraft's
// folder and title and the door points of DoorProfile, writes a DoorGeometry and sees the
// scenery's copy of it; then, after an optional time of serving outside clients, a clean
// shutdown. Every step is reported as it ends, with what it found or why it failed; a step
// whose piece is missing fails and says so, and the steps that depend on it are skipped.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "sample_folder.h"

namespace rgw::demo {

struct SessionOptions {
  SampleSources sources;
  std::string folder;    // the simulator folder to lay out
  int port = 0;          // the TCP server's port; 0 takes a free one
  int serveSeconds = 0;  // how long the simulator stays up for outside clients
  std::function<void(const std::string&)> print;  // one transcript line at a time
};

struct SessionStep {
  std::string name;
  bool ok;
  std::string detail;
};

class SampleSession {
 public:
  explicit SampleSession(SessionOptions options) : options_(std::move(options)) {}
  // Runs every step; true when all worked.
  bool Run();
  const std::vector<SessionStep>& steps() const { return steps_; }
  // The step of that name worked.
  bool Worked(const std::string& name) const;
  int failures() const;

 private:
  bool Step(const std::string& name, bool ok, const std::string& detail);
  void Skip(const std::string& what);
  void Say(const std::string& line) const;
  // The steps on one link; `doorY` is the Door1 y this link writes.
  void LinkSteps(const std::string& transport, const std::string& address, float doorY);

  SessionOptions options_;
  SampleFolder folder_;
  std::vector<SessionStep> steps_;
};

}  // namespace rgw::demo
