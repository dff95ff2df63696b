// The double's command line.
#include "sim_script.h"

#include <cstdlib>

namespace rgw::toolproto::simside {

// Walks the words once from left to right, storing each option in the script, and stops with false
// at an unknown word or a missing value. The script then keeps whatever was set before that point,
// so a caller must not use it. A repeated option overwrites its earlier value, except that
// --silent and --refuse collect kinds in a set.
bool ParseScript(const std::vector<std::string>& words, SimScript& s) {
  for (size_t i = 0; i < words.size(); ++i) {
    const std::string& w = words[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= words.size()) return false;
      // Moving i here makes the loop step over the value, so it is not taken for an option, even
      // if it starts with dashes.
      out = words[++i];
      return true;
    };
    // Holds values that need converting. strtoul with base 0 accepts both 0x901 and 2305 for the
    // same number and gives 0 for text that is not a number; --bye-on 0 therefore means no bye.
    std::string v;
    if (w == "--ready") { if (!value(s.readyEvent)) return false; }
    else if (w == "--stop") { if (!value(s.stopEvent)) return false; }
    else if (w == "--log") { if (!value(s.logPath)) return false; }
    else if (w == "--port-file") { if (!value(s.portFile)) return false; }
    else if (w == "--no-window") s.window = false;
    else if (w == "--fs-version") { if (!value(v)) return false; s.fsVersion = static_cast<uint16_t>(std::strtoul(v.c_str(), nullptr, 0)); }
    else if (w == "--no-scenery-blocks") s.sceneryBlocks = false;
    else if (w == "--zero-timers") s.zeroTimers = true;
    else if (w == "--menu-file") { if (!value(s.menuFile)) return false; }
    else if (w == "--answer-save") s.answerSave = true;
    else if (w == "--silent") { if (!value(v)) return false; s.silentKinds.insert(static_cast<uint16_t>(std::strtoul(v.c_str(), nullptr, 0))); }
    else if (w == "--refuse") { if (!value(v)) return false; s.refusedKinds.insert(static_cast<uint16_t>(std::strtoul(v.c_str(), nullptr, 0))); }
    else if (w == "--bye-on") { if (!value(v)) return false; s.byeOnKind = static_cast<uint16_t>(std::strtoul(v.c_str(), nullptr, 0)); }
    else if (w == "--late") { if (!value(v)) return false; s.lateMs = std::strtoul(v.c_str(), nullptr, 0); }
    else if (w == "--hostile") {
      if (!value(v)) return false;
      if (v == "oversize-claim") s.hostile = Hostile::OversizeClaim;
      else if (v == "oversize-data") s.hostile = Hostile::OversizeData;
      else if (v == "unrelated") s.hostile = Hostile::Unrelated;
      else if (v == "unrelated-only") s.hostile = Hostile::UnrelatedOnly;
      else return false;
    }
    else if (w == "--folder") { if (!value(s.aircraftFolder)) return false; }
    else if (w == "--title") { if (!value(s.aircraftTitle)) return false; }
    else return false;
  }
  // Both event names are required, because the double reports readiness through one and ends
  // through the other.
  return !s.readyEvent.empty() && !s.stopEvent.empty();
}

}  // namespace rgw::toolproto::simside
