// What the scenery test module records, read by the tests through its exported TestState().
#pragma once

#include <cstdint>

struct SceneryHookState {
  uint32_t first_ticks;       // calls of its first-tick set-up
  uint32_t scenery_hooked;    // 1 when the custom-command slot held the build's own handler
  uint32_t scenery_refused;   // 1 when it held something else
  uint32_t byte_hooked;
  uint32_t byte_refused;
  uint32_t restored;          // slots put back at deinit
  uint32_t leave_hooked;      // set by a test: deinit leaves both slots hooked
  // Custom commands with the module's tag, in order: sub-command and the i16 at the record.
  uint32_t received;
  uint16_t subs[16];
  int16_t values[16];
  uint32_t passed_on;         // other commands handed to the saved handler
  // Byte codes with the module's tag: sub-command and the i16 record at +5.
  uint32_t byte_received;
  uint16_t byte_subs[16];
  int16_t byte_values[16];
  uint32_t byte_not_handled;
};
