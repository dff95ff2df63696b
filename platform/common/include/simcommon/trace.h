// A stand-in simulator's trace (shared by the FS2004 and FSX stand-ins): an ordered record of the calls of interest (module loads and
// binds, init and deinit, callbacks registered, settings written, errors, keys and commands
// that reached the simulator's own window, and what later modules add). Tests assert on it;
// fs2004sim writes it to a file. Safe to append from any thread.
#pragma once

#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

namespace rgw::simcommon {

struct TraceEvent {
  std::string kind;  // one word: "load", "bind", "init", "error", "callback+", ...
  std::string text;  // the details, free form
};

class Trace {
 public:
  Trace() = default;
  ~Trace();
  Trace(const Trace&) = delete;
  Trace& operator=(const Trace&) = delete;

  // printf-style text.
  void Add(const char* kind, const char* format, ...) __attribute__((format(printf, 3, 4)));
  void AddText(const std::string& kind, const std::string& text);

  std::vector<TraceEvent> Events() const;
  // Events of one kind, in order.
  std::vector<std::string> Texts(const std::string& kind) const;
  // Number of events of `kind` whose text contains `part` (every event of the kind when empty).
  size_t Count(const std::string& kind, const std::string& part = "") const;
  bool Has(const std::string& kind, const std::string& part = "") const {
    return Count(kind, part) > 0;
  }
  // All events as "kind text" lines.
  std::string Dump() const;
  void Clear();

  // Also write every event from now on to this file (one line each, flushed). False on failure.
  bool OpenFile(const std::string& path);

 private:
  mutable std::mutex mutex_;
  std::vector<TraceEvent> events_;
  FILE* file_ = nullptr;
};

}  // namespace rgw::simcommon
