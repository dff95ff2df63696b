// What the two test modules record, read by the tests through each module's exported
// TestState() (a pointer to one of these).
#pragma once

#include <cstdint>

#include "fs2004/module_records.h"

struct TestModuleState {
  const rgw::fs9::Linkage* imports[4];  // Targets as bound
  uint32_t init_calls;
  uint32_t deinit_calls;
  uint32_t tick_counter_at_init;  // simulation-state tick counter seen by init
  uint32_t ticks;                 // calls of the module's kind-1 callback
  uint32_t frames;                // calls of the kind-5 callback (removes itself after 3)
  uint32_t once_calls;            // calls of a kind-1 callback that removes itself
  uint32_t periodic_calls;        // calls of the kind-3 callback
  uint32_t periodic_first_tick;   // `ticks` at the first kind-3 call
  uint32_t late_calls;            // calls of a kind-5 callback added from inside a callback
  // Settings read back at the first tick (module A).
  int32_t answer;
  int32_t missing;  // preset 77, the key does not exist
  char name[32];
  int32_t codes[4];
  int32_t codes_read;
  double offsets[3];
  int32_t offsets_read;
  // Module loading through the load service (module A).
  const rgw::fs9::Linkage* loaded;
  uint32_t service0_result;
  uint32_t slot_flags_after_call;
  uint32_t unloaded;
};
