// cCONF: a tool's copy of the service settings (timers, sound levels, the pushback option),
// read whole from the ServiceSettings block, written back part by part as the user changes
// them, and shown on a settings panel.
#pragma once

#include <cstdint>

#include "block_layouts.h"
#include "net_functions.h"
#include "settings_panel.h"

namespace rgw::toolproto {

// Parts of the block that sendData writes.
constexpr int PartSounds = 1;
constexpr int PartTimers = 2;
constexpr int PartTailPush = 3;

class cCONF {
 public:
  // requireNonzero: the remote tool takes a block only when every timer and sound word is
  // nonzero; the configuration tool takes any block that could be read.
  cCONF(NetFunctions& net, bool requireNonzero);

  void Bind(SettingsPanel* panel) { panel_ = panel; }

  bool readData();
  bool sendData(int part);
  void PushText(bool ticked);
  void soundVol(int category, int side, int value);
  void TimerSet(int service, int which, int value);
  void FillForm();

  // The tables: timer[which][service], sound[side][category] (the outside words of
  // categories 0 and 1 are not used), TailPush.
  int16_t timer[2][ServiceCount] = {};
  int16_t sound[2][4] = {};
  int16_t TailPush = 0;

 private:
  bool Filling() const;

  NetFunctions& net_;
  bool requireNonzero_;
  SettingsPanel* panel_ = nullptr;
};

}  // namespace rgw::toolproto
