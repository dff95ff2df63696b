// Scenario files: the parser of the text form and the runner on the tick rhythm.
#include "fs2004/scenario.h"

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "fs2004/sim_host.h"
#include "fs2004/stream_assembler.h"
#include "fs2004/user_aircraft_module.h"

namespace rgw::fs9 {
namespace {

// Turns scenario text into a byte stream with a few settings, and replays that stream at a fixed
// tick interval. `Parse` splits each line into words, stores settings in the `Scenario` and feeds
// record words to a `StreamAssembler`, which builds the stream at the end. `ScenarioRunner::Begin`
// switches the user aircraft if one is named; `AfterTick` hands the stream to `SceneryDriver` and
// keeps the latest result in `last_`.
constexpr uint16_t kNeskCoreTag = 0x1954;

// Splits a line into words; a double-quoted word may hold blanks; '#' starts a comment.
bool SplitWords(const std::string& line, std::vector<std::string>& words) {
  words.clear();
  size_t i = 0;
  while (i < line.size()) {
    const char c = line[i];
    // '\r' counts as blank because `Load` reads in binary mode and getline leaves it at the end of
    // CRLF lines.
    if (c == ' ' || c == '\t' || c == '\r') { ++i; continue; }
    if (c == '#') break;
    if (c == '"') {
      // There is no escape for a quote inside quotes. `""` gives an empty word, and '#' between
      // quotes is plain text.
      const size_t close = line.find('"', i + 1);
      if (close == std::string::npos) return false;
      words.push_back(line.substr(i + 1, close - i - 1));
      i = close + 1;
      continue;
    }
    // A bare word also ends at '#', so `u8 5#note` gives `u8` and `5`.
    size_t j = i;
    while (j < line.size() && line[j] != ' ' && line[j] != '\t' && line[j] != '\r' && line[j] != '#') ++j;
    words.push_back(line.substr(i, j - i));
    i = j;
  }
  return true;
}

bool Integer(const std::string& text, long long low, long long high, long long& out) {
  if (text.empty()) return false;
  errno = 0;
  char* end = nullptr;
  // Base 0 takes the prefix into account: `0x10` is 16 and `010` is 8. Trailing characters, as in
  // `5x`, are refused through `*end`, and `out` is then left unchanged.
  const long long v = std::strtoll(text.c_str(), &end, 0);
  if (errno || *end || v < low || v > high) return false;
  out = v;
  return true;
}

// Unlike `Integer`, this writes `out` even when it fails. `1e999` overflows, sets errno and is
// refused.
bool Real(const std::string& text, double& out) {
  if (text.empty()) return false;
  errno = 0;
  char* end = nullptr;
  out = std::strtod(text.c_str(), &end);
  return !errno && !*end;
}

}  // namespace

bool Scenario::Parse(const std::string& text, Scenario& out, std::string& error) {
  out = Scenario{};
  StreamAssembler a;
  std::istringstream lines(text);
  std::vector<std::string> w;
  int number = 0;
  auto fail = [&](const std::string& why) {
    error = "line " + std::to_string(number) + ": " + why;
    return false;
  };
  for (std::string line; std::getline(lines, line);) {
    ++number;
    if (!SplitWords(line, w)) return fail("unclosed quote");
    if (w.empty()) continue;
    const std::string& word = w[0];
    const size_t n = w.size() - 1;
    long long v = 0, v2 = 0, v3 = 0;
    double r = 0;
    auto arg = [&](size_t k, long long low, long long high, long long& into) {
      return k <= n && Integer(w[k], low, high, into);
    };
    if (word == "aircraft") {
      if (n != 2 || w[1].empty()) return fail("aircraft wants a folder and a title");
      out.aircraft_folder = w[1];
      out.aircraft_title = w[2];
    } else if (word == "every") {
      if (n != 1 || !arg(1, 1, 1000000, v)) return fail("every wants a tick count of 1 or more");
      out.every = static_cast<uint32_t>(v);
    } else if (word == "custom") {
      if ((n != 1 && n != 2) || !arg(1, 0, 0xFFFF, v)) return fail("custom wants a sub-command");
      if (n == 2) a.Custom(kNeskCoreTag, static_cast<uint16_t>(v), w[2]);
      else a.CustomAt(kNeskCoreTag, static_cast<uint16_t>(v), 0);
    } else if (word == "end") {
      if (n != 0) return fail("end takes nothing");
      a.End();
    } else if (word == "label") {
      if (n != 1) return fail("label wants a name");
      try {
        a.Offset(w[1]);
        return fail("label " + w[1] + " is defined twice");
      } catch (const std::out_of_range&) {
      }
      a.Label(w[1]);
    } else if (word == "u8" || word == "u16" || word == "i16" || word == "u32" || word == "i32") {
      const bool wide = word.back() == '2';
      const long long low = wide ? INT32_MIN : (word == "u8" ? -128 : -32768);
      const long long high = wide ? UINT32_MAX : (word == "u8" ? 255 : 65535);
      if (n != 1 || !arg(1, low, high, v)) return fail(word + " wants one value in range");
      if (word == "u8") a.U8(static_cast<uint8_t>(v));
      else if (wide) a.U32(static_cast<uint32_t>(v));
      else a.U16(static_cast<uint16_t>(v));
    } else if (word == "f32") {
      if (n != 1 || !Real(w[1], r)) return fail("f32 wants one real");
      a.F32(static_cast<float>(r));
    } else if (word == "rel16") {
      if (n != 2) return fail("rel16 wants two labels");
      a.Rel16(w[1], w[2]);
    } else if (word == "key") {
      if ((n != 3 && n != 5) || !arg(1, INT32_MIN, UINT32_MAX, v) ||
          !arg(2, INT32_MIN, UINT32_MAX, v2) || !arg(3, 0, 0xFFFF, v3))
        return fail("key wants key0 key1 size [count index-offset]");
      long long count = 0, index = 0;
      if (n == 5 && (!arg(4, 0, 0xFFFF, count) || !arg(5, -32768, 32767, index)))
        return fail("key wants key0 key1 size [count index-offset]");
      a.U32(static_cast<uint32_t>(v)).U32(static_cast<uint32_t>(v2)).U16(static_cast<uint16_t>(v3));
      a.U16(static_cast<uint16_t>(count)).I16(static_cast<int16_t>(index));
    } else if (word == "text") {
      if (n != 1) return fail("text wants one quoted text");
      a.Text(w[1]);
    } else if (word == "zeros") {
      if (n != 1 || !arg(1, 0, 65536, v)) return fail("zeros wants a count");
      a.Zeros(static_cast<size_t>(v));
    } else {
      return fail("unknown word " + word);
    }
  }
  try {
    out.stream = a.Build();
  } catch (const std::exception& e) {
    number = 0;
    error = std::string("stream: ") + e.what();
    return false;
  }
  if (out.stream.empty()) {
    error = "stream: no records";
    return false;
  }
  return true;
}

bool Scenario::Load(const std::string& path, Scenario& out, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot read " + path;
    return false;
  }
  std::stringstream text;
  text << in.rdbuf();
  return Parse(text.str(), out, error);
}

ScenarioRunner::ScenarioRunner(SimHost& host, Scenario scenario, std::string name)
    : host_(host), scenario_(std::move(scenario)), name_(std::move(name)) {}

void ScenarioRunner::Begin() {
  if (scenario_.aircraft_folder.empty()) return;
  auto* aircraft = host_.Module<UserAircraftModule>(kUserAircraftModule);
  if (!aircraft) {
    host_.trace().Add("scenario", "no user aircraft module");
    return;
  }
  // A relative folder stays relative, as the simulator names the aircraft of its own folder
  // (the simulator runs in its folder, so the modules' file access finds it there).
  const std::string& folder = scenario_.aircraft_folder;
  aircraft->SwitchUserAircraft(folder, scenario_.aircraft_title);
  host_.trace().Add("scenario", "user aircraft %s (%s)", folder.c_str(),
                    scenario_.aircraft_title.c_str());
}

void ScenarioRunner::AfterTick() {
  // The first tick is the modules' own set-up (hooks, their blocks); the scenery starts after.
  const uint64_t tick = host_.tick_count();
  if (tick < 2 || (tick - 2) % scenario_.every != 0) return;
  last_ = SceneryDriver(host_).RunScenery(scenario_.stream.data(), scenario_.stream.size());
  ++runs_;
  const std::string from = name_.empty() ? "" : " (" + name_ + ")";
  if (!last_.ok) {
    host_.trace().Add("scenario", "run %u failed at offset %u: %s%s", runs_, last_.end_offset,
                      last_.error.c_str(), from.c_str());
  } else if (!reported_ok_) {
    reported_ok_ = true;
    host_.trace().Add("scenario", "stream ran: %u records%s", last_.steps, from.c_str());
  }
}

}  // namespace rgw::fs9
