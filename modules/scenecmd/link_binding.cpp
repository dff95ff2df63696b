// NeskChor's binding to what the door profile and the data channel use: the user aircraft's
// texts from the aircraft list module, the host's settings service on profile files, and
// NeskNET, reached through NeskCore's GetNetModule and then through NeskNET's own Linkage.
#include <cstring>

#include "core_services.h"
#include "fs2004/aircraft_interface.h"
#include "fs2004/sim_interface.h"
#include "link/net_entries.h"
#include "sim_binding.h"

namespace chor {

using namespace rgw::fs9;

// Gets the aircraft's info object from the list module, then asks that object for the text.
// Returns false without the module, a usable buffer or an info object, or when the text entry
// itself returns 0.
bool BoundSim::UserAircraftText(int32_t which, char* buffer, uint32_t size) {
  if (!m_.aircraftList || !buffer || size == 0) return false;
  // The first call looks the function up in the module's Linkage; the empty parentheses at the end
  // then call it.
  aircraft::AircraftInfo* info =
      LinkageEntry<aircraftlist::AircraftFn>(m_.aircraftList, aircraftlist::kAircraft)();
  if (!info) return false;
  // This entry comes from the object rather than from a Linkage, and takes the object as its first
  // argument.
  auto text = aircraft::ObjectEntry<aircraft::TextFn>(info, aircraft::kEntryText);
  return text(info, uint32_t(which), buffer, size) != 0;
}

// The result points to a member of this BoundSim: it lives only as long as this object, and the
// caller must not free it.
ProfileService* BoundSim::Profiles() { return m_.host ? &profiles_ : nullptr; }

// Binds on first use and then returns the same port without asking NeskCore again. A failed
// attempt is not remembered, so a later call can still succeed once NeskNET is available.
NetPort* BoundSim::NetModule() {
  if (net_.bound()) return &net_;
  if (!m_.core) return nullptr;
  const void* linkage = nullptr;
  const auto& core = neskcore::CoreServices(m_.core);
  // The entry is tested before it is called, and a zero result alone is not enough: the Linkage
  // must also have been filled in, or the port would be bound to null.
  if (!core.GetNetModule || core.GetNetModule(&linkage) != 0 || !linkage) return nullptr;
  net_.Bind(static_cast<const Linkage*>(linkage));
  return &net_;
}

// --- settings service ------------------------------------------------------------------------

void HostProfiles::ReadText(const char* path, const char* section, const char* key,
                            char* buffer, int32_t size) {
  // Without a host nothing is written to the buffer, and no error is returned. Callers that need a
  // default must put it there beforehand; the same holds for the values of ReadReals and
  // ReadIntegers.
  if (host_)
    LinkageEntry<host::ReadTextFn>(host_, host::kReadText)(path, kProfileFileSelector, section,
                                                           key, buffer, size);
}

void HostProfiles::ReadReals(const char* path, const char* section, const char* key,
                             double* values, int32_t count) {
  if (host_)
    LinkageEntry<host::ReadDoubleArrayFn>(host_, host::kReadDoubleArray)(
        path, kProfileFileSelector, section, key, values, count);
}

void HostProfiles::ReadIntegers(const char* path, const char* section, const char* key,
                                int32_t* values, int32_t count) {
  if (host_)
    LinkageEntry<host::ReadIntArrayFn>(host_, host::kReadIntArray)(
        path, kProfileFileSelector, section, key, values, count);
}

void HostProfiles::WriteText(const char* path, const char* section, const char* key,
                             const char* text) {
  // Without a host the text is dropped silently, as in the other two write methods; the void
  // result gives the caller no sign of it.
  if (host_)
    LinkageEntry<host::WriteTextFn>(host_, host::kWriteText)(path, kProfileFileSelector,
                                                             section, key, text);
}

void HostProfiles::WriteReals(const char* path, const char* section, const char* key,
                              const double* values, int32_t count) {
  if (host_)
    LinkageEntry<host::WriteDoubleArrayFn>(host_, host::kWriteDoubleArray)(
        path, kProfileFileSelector, section, key, values, count);
}

void HostProfiles::WriteIntegers(const char* path, const char* section, const char* key,
                                 const int32_t* values, int32_t count) {
  if (host_)
    LinkageEntry<host::WriteIntArrayFn>(host_, host::kWriteIntArray)(
        path, kProfileFileSelector, section, key, values, count);
}

// --- NeskNET ---------------------------------------------------------------------------------

int32_t LinkageNet::RegisterChannel(rgw::link::ChannelHandler handler, uint16_t channel,
                                    rgw::link::ChannelHandler* previous) {
  // An unbound port answers -1 and leaves *previous untouched, so the caller should initialise it
  // before the call.
  if (!net_) return -1;
  // The NeskNET entry constants pass through ServiceOffset first, whereas the host's constants
  // above go to LinkageEntry directly.
  return LinkageEntry<rgw::link::NetRegisterChannelFn>(
      net_, ServiceOffset(rgw::link::NetEntryRegisterChannel))(handler, channel, previous);
}

int32_t LinkageNet::UnregisterChannel(uint16_t channel) {
  if (!net_) return -1;
  return LinkageEntry<rgw::link::NetUnregisterChannelFn>(
      net_, ServiceOffset(rgw::link::NetEntryUnregisterChannel))(channel);
}

int32_t LinkageNet::Send(int32_t destination, int32_t length, const void* message,
                         int32_t transport) {
  // Without NeskNET the message is not queued for later; the caller gets -1 and has to send it
  // again itself. Otherwise NeskNET's own result is returned unchanged.
  if (!net_) return -1;
  return LinkageEntry<rgw::link::NetSendFn>(net_, ServiceOffset(rgw::link::NetEntrySend))(
      destination, length, message, transport);
}

}  // namespace chor
