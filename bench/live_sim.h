// The stand-in simulator in this process, in real time on a thread of its own, as fs2004sim
// runs it: the sample simulator folder with our modules and the sample airport's stream, a
// tick every kTickMs and the thread's messages handled in between. It keeps the time between
// the starts of its ticks, so that a benchmark can tell whether the link held the ticks up.
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "sample_folder.h"
#include "sim_process.h"

namespace rgw::bench {

class LiveSim {
 public:
  static constexpr unsigned kTickMs = 55;

  ~LiveSim() { Stop(); }
  // Lays the sample folder out at `path`, starts the simulator on `desktop` and waits until the
  // sample airport's stream has run (the data channel is open then). False with `error`.
  bool Start(const demo::SampleSources& sources, const std::string& path,
             const demo::SessionDesktop& desktop, std::string& error);
  void Stop();
  int port() const { return folder_.port; }
  // Milliseconds between the starts of the ticks since the last call.
  std::vector<double> TakeTickIntervals();

 private:
  void Loop();

  demo::SampleFolder folder_;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::atomic<int> state_{0};  // 0 starting, 1 running, -1 failed
  std::string error_;
  std::mutex lock_;
  std::vector<double> intervals_;
};

}  // namespace rgw::bench
