// Timing of round trips for the benchmarks: a stopwatch, the median, 90th percentile and mean
// of a run of samples, and the data-channel read that the link benchmarks time (SystemVars'
// version word, through NeskCli and the tools' request layer, as the tools read it).
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace rgw::bench {

class Stopwatch {
 public:
  Stopwatch() {
    QueryPerformanceFrequency(&f_);
    QueryPerformanceCounter(&a_);
  }
  double Micros() const {
    LARGE_INTEGER b;
    QueryPerformanceCounter(&b);
    return 1e6 * double(b.QuadPart - a_.QuadPart) / double(f_.QuadPart);
  }

 private:
  LARGE_INTEGER f_, a_;
};

struct Stats {
  double median = 0, p90 = 0, mean = 0;
  size_t count = 0;
  static Stats Of(std::vector<double> samples);
};

// Times `count` calls of once(), each on its own, after `warmUp` untimed ones. False (with
// `why`) when a call failed.
bool TimeRoundTrips(int warmUp, int count, const std::function<bool()>& once, Stats& out,
                    std::string& why);

// `count` data-channel reads on a link opened to (address, port): an empty address is the
// window link. Call on a thread of the desktop whose simulator is meant. `whenOpen` runs once
// the link is up, before the reads.
bool TimeLinkReads(const std::string& address, int port, int warmUp, int count, Stats& out,
                   std::string& why, const std::function<void()>& whenOpen = {});

}  // namespace rgw::bench
