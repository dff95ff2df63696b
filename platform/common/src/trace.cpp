// The trace of the stand-in simulator (see trace.h).
#include "simcommon/trace.h"

#include <cstdarg>

namespace rgw::simcommon {

Trace::~Trace() {
  if (file_) fclose(file_);
}

void Trace::Add(const char* kind, const char* format, ...) {
  char buffer[2048];
  va_list args;
  va_start(args, format);
  // Text beyond 2047 bytes is cut here, while AddText called directly keeps its full length.
  vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  AddText(kind, buffer);
}

void Trace::AddText(const std::string& kind, const std::string& text) {
  // Held over both the append and the write, so the file has the same order as events_.
  std::lock_guard lock(mutex_);
  events_.push_back({kind, text});
  if (file_) {
    fprintf(file_, "%s %s\n", kind.c_str(), text.c_str());
    fflush(file_);
  }
}

// Returns a copy made under the lock, so callers can iterate while other threads add events.
std::vector<TraceEvent> Trace::Events() const {
  std::lock_guard lock(mutex_);
  return events_;
}

std::vector<std::string> Trace::Texts(const std::string& kind) const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> out;
  for (const auto& e : events_)
    if (e.kind == kind) out.push_back(e.text);
  return out;
}

// Matches `part` anywhere in the text; an empty `part` counts every event of the kind.
size_t Trace::Count(const std::string& kind, const std::string& part) const {
  std::lock_guard lock(mutex_);
  size_t n = 0;
  for (const auto& e : events_)
    if (e.kind == kind && e.text.find(part) != std::string::npos) ++n;
  return n;
}

std::string Trace::Dump() const {
  std::lock_guard lock(mutex_);
  std::string out;
  for (const auto& e : events_) out += e.kind + " " + e.text + "\n";
  return out;
}

// Only the events in memory go; the file keeps its lines.
void Trace::Clear() {
  std::lock_guard lock(mutex_);
  events_.clear();
}

bool Trace::OpenFile(const std::string& path) {
  std::lock_guard lock(mutex_);
  if (file_) fclose(file_);
  // Mode "w" empties an existing file, and events recorded earlier are not written to it. If
  // opening fails, tracing continues in memory only.
  file_ = fopen(path.c_str(), "w");
  return file_ != nullptr;
}

}  // namespace rgw::simcommon
