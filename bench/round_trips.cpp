// Round-trip statistics and the timed link reads.
#include "round_trips.h"

#include <algorithm>
#include <numeric>

#include "net_functions.h"

namespace rgw::bench {

// Takes the samples by value so that sorting leaves the caller's copy alone. No samples gives
// zeros, not a division by zero.
Stats Stats::Of(std::vector<double> samples) {
  Stats s;
  s.count = samples.size();
  if (samples.empty()) return s;
  std::sort(samples.begin(), samples.end());
  // With an even count this is the upper of the two middle samples: of 10 sorted samples, index 5,
  // the sixth.
  s.median = samples[samples.size() / 2];
  // Of 5000 samples this is index 4500; of a single one, index 0.
  s.p90 = samples[std::min(samples.size() - 1, samples.size() * 9 / 10)];
  s.mean = std::accumulate(samples.begin(), samples.end(), 0.0) / double(samples.size());
  return s;
}

bool TimeRoundTrips(int warmUp, int count, const std::function<bool()>& once, Stats& out,
                    std::string& why) {
  for (int i = 0; i < warmUp; ++i) once();
  std::vector<double> samples;
  samples.reserve(size_t(count));
  int failed = 0;
  for (int i = 0; i < count; ++i) {
    const Stopwatch w;
    // A failed call leaves no sample, so the figures cover answered round trips only. They are
    // filled in even when the function then returns false.
    if (once()) samples.push_back(w.Micros());
    else ++failed;
  }
  out = Stats::Of(std::move(samples));
  if (failed > 0) {
    why = std::to_string(failed) + " of " + std::to_string(count) + " round trips got no answer";
    return false;
  }
  return true;
}

bool TimeLinkReads(const std::string& address, int port, int warmUp, int count, Stats& out,
                   std::string& why, const std::function<void()>& whenOpen) {
  toolproto::NetFunctions net(toolproto::ConfigToolProfile);
  if (!net.OpenLink(address, address.empty() ? "" : std::to_string(port))) {
    why = "the link did not open";
    return false;
  }
  if (whenOpen) whenOpen();
  // A read counts as answered only when the reply holds exactly the 2 bytes asked for.
  const bool ok = TimeRoundTrips(
      warmUp, count, [&] { return net.ReadBlock(0, 74, 2, 0, 0, 0) && net.ReplyData().size() == 2; },
      out, why);
  net.CloseLink();
  return ok;
}

}  // namespace rgw::bench
