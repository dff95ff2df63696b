// The simulator in real time on its own thread.
#include "live_sim.h"

#include <windows.h>

#include <utility>

#include "fs2004/scenario.h"
#include "fs2004/sim_host.h"
#include "round_trips.h"

namespace rgw::bench {
namespace {

constexpr DWORD kStartWithinMs = 60000;

}  // namespace

bool LiveSim::Start(const demo::SampleSources& sources, const std::string& path,
                    const demo::SessionDesktop& desktop, std::string& error) {
  std::vector<std::string> missing;
  if (!demo::LayOutSampleFolder(sources, path, demo::FreeLoopbackPort(), folder_, missing, error)) {
    if (!missing.empty()) error = "not built yet: " + missing.front();
    return false;
  }
  stop_ = false;
  state_ = 0;
  thread_ = std::thread([this, &desktop] { desktop.RunOn([this] { Loop(); }); });
  if (!demo::WaitFor([&] { return state_.load() != 0; }, kStartWithinMs) || state_.load() < 0) {
    error = state_.load() < 0 ? error_ : "the simulator's sample airport did not run";
    Stop();
    return false;
  }
  return true;
}

void LiveSim::Stop() {
  stop_ = true;
  if (thread_.joinable()) thread_.join();
}

std::vector<double> LiveSim::TakeTickIntervals() {
  std::lock_guard hold(lock_);
  return std::exchange(intervals_, {});
}

void LiveSim::Loop() {
  fs9::Scenario scenario;
  if (!fs9::Scenario::Load(folder_.scenario, scenario, error_)) {
    state_ = -1;
    return;
  }
  fs9::SimHost host(fs9::SimHostOptions{folder_.path, kTickMs});
  if (!host.Start()) {
    error_ = "the stand-in simulator did not start";
    state_ = -1;
    return;
  }
  fs9::ScenarioRunner runner(host, std::move(scenario));
  runner.Begin();
  const Stopwatch clock;
  double lastStart = -1;
  while (!stop_) {
    const double start = clock.Micros();
    if (lastStart >= 0) {
      std::lock_guard hold(lock_);
      intervals_.push_back((start - lastStart) / 1000);
    }
    lastStart = start;
    host.Tick();
    runner.AfterTick();
    if (state_.load() == 0 && runner.runs() > 0) {
      if (!runner.last_run().ok) error_ = "the sample airport's stream failed";
      state_ = runner.last_run().ok ? 1 : -1;
      if (state_.load() < 0) break;
    }
    // The messages of the thread (the link's hand-off among them) until the next tick.
    for (;;) {
      const double spentMs = (clock.Micros() - start) / 1000;
      if (spentMs >= kTickMs || stop_) break;
      MsgWaitForMultipleObjectsEx(0, nullptr, DWORD(kTickMs - spentMs), QS_ALLINPUT,
                                  MWMO_INPUTAVAILABLE);
      host.PumpMessages();
    }
  }
  host.Shutdown();
}

}  // namespace rgw::bench
