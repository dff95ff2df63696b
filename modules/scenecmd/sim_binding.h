// NeskChor's binding to the simulator's modules: the SimView over the modules that its
// ImportTable names, the block allocator over the host's memory services, and the two code
// slots it hooks in the scenery engine and the byte-code interpreter.
#pragma once
#include <cstdint>

#include "chor_state.h"
#include "fs2004/module_records.h"

namespace chor {

// The Linkage addresses of the imported modules (0 where the simulator gave none).
struct ImportedModules {
  const rgw::fs9::Linkage* host = nullptr;        // 1
  const rgw::fs9::Linkage* simState = nullptr;    // 2
  const rgw::fs9::Linkage* simEvent = nullptr;    // 3
  const rgw::fs9::Linkage* commandStream = nullptr;  // 6
  const rgw::fs9::Linkage* scenery = nullptr;     // 0x0E
  const rgw::fs9::Linkage* geoMath = nullptr;     // 0x14
  const rgw::fs9::Linkage* aircraftList = nullptr;   // 0x17
  const rgw::fs9::Linkage* userAircraft = nullptr;   // 0x19
  const rgw::fs9::Linkage* facility = nullptr;    // 0x1C
  const rgw::fs9::Linkage* core = nullptr;        // 0x1954
};

// The host's settings service (entries +208 to +252) on profile files.
class HostProfiles : public ProfileService {
 public:
  explicit HostProfiles(const rgw::fs9::Linkage* host) : host_(host) {}
  void ReadText(const char* path, const char* section, const char* key, char* buffer,
                int32_t size) override;
  void ReadReals(const char* path, const char* section, const char* key, double* values,
                 int32_t count) override;
  void ReadIntegers(const char* path, const char* section, const char* key, int32_t* values,
                    int32_t count) override;
  void WriteText(const char* path, const char* section, const char* key,
                 const char* text) override;
  void WriteReals(const char* path, const char* section, const char* key,
                  const double* values, int32_t count) override;
  void WriteIntegers(const char* path, const char* section, const char* key,
                     const int32_t* values, int32_t count) override;

 private:
  const rgw::fs9::Linkage* host_;
};

// NeskNET through the entries of its Linkage.
class LinkageNet : public NetPort {
 public:
  void Bind(const rgw::fs9::Linkage* net) { net_ = net; }
  const rgw::fs9::Linkage* bound() const { return net_; }
  int32_t RegisterChannel(rgw::link::ChannelHandler handler, uint16_t channel,
                          rgw::link::ChannelHandler* previous) override;
  int32_t UnregisterChannel(uint16_t channel) override;
  int32_t Send(int32_t destination, int32_t length, const void* message,
               int32_t transport) override;

 private:
  const rgw::fs9::Linkage* net_ = nullptr;
};

class BoundSim : public SimView {
 public:
  // The module's kind-15 and kind-3 callbacks, added by RegisterSystemCallbacks.
  BoundSim(const ImportedModules& modules, rgw::fs9::SimCallbackFn objectCallback,
           rgw::fs9::SimCallbackFn periodicCallback)
      : m_(modules), objectCallback_(objectCallback), periodicCallback_(periodicCallback),
        profiles_(modules.host) {}

  uint8_t* SimState() override;
  uint8_t* CurrentUserObject() override;
  int32_t EngineCount() override;
  uint8_t* RunningPosition() override;
  bool VectorBetween(const uint8_t* position, const uint8_t* origin, double* vector3) override;
  bool DistanceAndBearing(const uint8_t* from, const uint8_t* to, double* distance,
                          double* bearing) override;
  bool EastStep(int64_t east, const uint8_t* at, int64_t* step) override;
  const neskcore::CoreServiceTable* Core() override;
  bool EngineFraction(int32_t index, float* fraction) override;
  uint32_t GeoValue100() override;
  int32_t GeoFunction380(int32_t a, int32_t b) override;
  bool UserPosition(uint8_t position[24]) override;
  const uint8_t* Environment(const uint8_t position[24], uint32_t mask) override;
  void UtcDate(int32_t* year, int32_t* month, int32_t* day, int32_t* weekday) override;
  void RegisterSystemCallbacks() override;
  void UnregisterSystemCallbacks() override;
  bool UserAircraftText(int32_t which, char* buffer, uint32_t size) override;
  ProfileService* Profiles() override;
  NetPort* NetModule() override;

  const rgw::fs9::Linkage* ModuleLinkage(uint32_t moduleId) override;
  // Host callback service (kind, function).
  void RegisterCallback(uint32_t kind, rgw::fs9::SimCallbackFn fn) override;
  void UnregisterCallback(uint32_t kind, rgw::fs9::SimCallbackFn fn) override;
  // The simulator folder text, or 0.
  const char* SimFolder();
  // Block memory from the host's allocation service.
  BlockAllocator Allocator();

 private:
  uint8_t* SimulationData();
  ImportedModules m_;
  rgw::fs9::SimCallbackFn objectCallback_;
  rgw::fs9::SimCallbackFn periodicCallback_;
  HostProfiles profiles_;
  LinkageNet net_;
};

// A code slot below a module's Linkage that holds a handler address, hooked only while it
// holds the supported build's own handler.
struct CodeSlot {
  uint8_t* slot = nullptr;       // where the handler address lies (unaligned)
  uint32_t saved = 0;            // the handler found there when hooked; 0 = not hooked

  // Installs `handler` when the slot holds `expected`; true when hooked.
  bool Hook(uint8_t* slotAddress, uint32_t expected, uint32_t handler);
  // Puts the saved handler back (when hooked).
  void Restore();
};

// The engine's words around the module Linkages (byte distances below them).
uint8_t* Below(const rgw::fs9::Linkage* linkage, uint32_t distance);

}  // namespace chor
