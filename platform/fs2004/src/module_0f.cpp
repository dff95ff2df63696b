// Module 0x0F: imported by NeskChor and never called, so its `Linkage` carries no entries; it
// exists so that the import is bound as in the simulator.
#include "fs2004/sim_modules.h"
#include "fs2004/sim_host.h"

namespace rgw::fs9 {
namespace {

class Module0F : public SimModule {
 public:
  explicit Module0F(SimHost& host) : SimModule(host, kModule0F, module0f::kModule0FSize) {}
};

}  // namespace

std::unique_ptr<SimModule> MakeModule0F(SimHost& host) { return std::make_unique<Module0F>(host); }

}  // namespace rgw::fs9
