// Module 3, the simulator's event module (see sim_event_module.h).
#include "fs2004/sim_event_module.h"

#include "fs2004/entry_support.h"
#include "fs2004/sim_modules.h"

namespace rgw::fs9 {
namespace {

// Finds the event module anew on each call and returns 0 whether or not there is one, so the
// caller cannot tell a dropped event from a recorded one.
int32_t RGW_FS9_ENTRY NotifyEntry(uint32_t event, uint32_t a, uint32_t b) {
  return Guarded("event notify", 0, [&] {
    if (auto* self = CurrentModule<SimEventModule>(kSimEventModule)) self->Notify(event, a, b);
    return 0;
  });
}

}  // namespace

SimEventModule::SimEventModule(SimHost& host)
    : SimModule(host, kSimEventModule, simevent::kSimEventSize) {
  image().SetEntry(simevent::kNotify, &NotifyEntry);
}

// Stores the event with its two arguments and the current tick, in order of arrival. Nothing is
// interpreted or passed on here, and repeated events are kept as separate entries.
void SimEventModule::Notify(uint32_t event, uint32_t a, uint32_t b) {
  events_.push_back({event, a, b, host().tick_count()});
  host().trace().Add("event", "notify event=0x%X a=%u b=%u", event, a, b);
}

std::unique_ptr<SimModule> MakeSimEventModule(SimHost& host) {
  return std::make_unique<SimEventModule>(host);
}

}  // namespace rgw::fs9
