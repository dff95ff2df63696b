// Scenario files of fs2004sim: a small airport as text, i.e. the user aircraft to fly and a
// scenery command stream written with the stream assembler's words, which the program runs
// through the scenery driver on a fixed tick rhythm, as the simulator's scenery code runs a
// scenery's commands again and again while the airport is in view. One line per word:
//
//   # comment (also after a word)
//   aircraft "Aircraft\RGW Sample" "RGW Sample 737-800"   folder (relative to the simulator
//                                                         folder unless absolute) and title
//   every 5            run the stream on every 5th tick (default 1), from the second tick on
//   custom 22          a custom command for NeskChor (tag 0x1954) with no record
//   custom 9 fill      ... whose record is at label `fill`
//   end                the end record
//   label fill         names the current offset
//   u8 / u16 / i16 / u32 / i32 VALUE   raw little-endian values (decimal, 0x hex, negative)
//   f32 VALUE          a 32-bit real
//   rel16 TO FROM      the 16-bit distance from label FROM to label TO
//   key K0 K1 SIZE [COUNT INDEX_OFFSET]   a 14-byte block key
//   text "Pushback"    the text's bytes and a NUL
//   zeros N            N zero bytes
//
// The stream keeps its bytes between runs (the records the commands write stay written).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "fs2004/scenery_driver.h"

namespace rgw::fs9 {

class SimHost;

struct Scenario {
  std::string aircraft_folder;  // empty: no user aircraft
  std::string aircraft_title;
  uint32_t every = 1;
  std::vector<uint8_t> stream;

  // Parses the text; false with `error` ("line N: ...") on a word it does not know, a bad
  // value, an undefined label or a distance beyond 16 bits.
  static bool Parse(const std::string& text, Scenario& out, std::string& error);
  static bool Load(const std::string& path, Scenario& out, std::string& error);
};

// Runs a scenario in a started host: puts the user aircraft in place, then runs the stream at
// the ticks it is due. Every run that fails is traced ("scenario" kind), and so is the first
// run that reaches the end record; a runner with a name (a scenery file of the library) adds
// it in brackets at the end of those lines.
class ScenarioRunner {
 public:
  ScenarioRunner(SimHost& host, Scenario scenario, std::string name = "");
  // Puts the user aircraft in place (call once after Start).
  void Begin();
  // Call after every tick.
  void AfterTick();
  uint32_t runs() const { return runs_; }
  const StreamRun& last_run() const { return last_; }

 private:
  SimHost& host_;
  Scenario scenario_;
  std::string name_;
  uint32_t runs_ = 0;
  bool reported_ok_ = false;
  StreamRun last_;
};

}  // namespace rgw::fs9
