// What one test asks of the simulator-side double: which transports it offers, the values of
// its blocks, and how it answers (at once, late, not at all, or like a hostile peer). Given
// on the double's command line.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace rgw::toolproto::simside {

enum class Hostile {
  None,
  OversizeClaim,  // replies whose length fields claim far more than the message carries
  OversizeData,   // replies that carry more data than any reply may (within one TCP unit)
  Unrelated,      // a welcome, a menu notice and a reply of the wrong kind before each reply
  UnrelatedOnly,  // the same, and the real reply never comes
};

struct SimScript {
  std::string readyEvent;   // set once the double serves
  std::string stopEvent;    // the double ends when it is set
  std::string logPath;      // every received message, one hex line each
  std::string portFile;     // when given: serve TCP on 127.0.0.1 and write the port here
  bool window = true;       // offer the core window NeskCoreFSClass / NeskCoreFS
  uint16_t fsVersion = 0x901;
  bool sceneryBlocks = true;  // ServiceSettings, ServiceCommand, RemoteMenu exist
  bool zeroTimers = false;
  std::string menuFile;     // when given: the RemoteMenu block's bytes (its size at least 600)
  bool answerSave = false;  // replace the save word -200 once it is written
  std::set<uint16_t> silentKinds;  // channel-1 request kinds left unanswered
  std::set<uint16_t> refusedKinds; // channel-1 request kinds answered with status -1, not done
  uint16_t byeOnKind = 0;   // a channel-1 request of this kind is answered by LinkBye
  unsigned lateMs = 0;      // channel-1 replies sent this much later
  Hostile hostile = Hostile::None;
  std::string aircraftFolder = "Aircraft\\b737_800";
  std::string aircraftTitle = "Boeing 737-800 RGW";
};

// Reads the command line words (program name excluded); false on an unknown word.
bool ParseScript(const std::vector<std::string>& words, SimScript& script);

}  // namespace rgw::toolproto::simside
