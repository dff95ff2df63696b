// Test support: the real NSCX_AP.dll started by the stand-in FSX (platform/fsx), with the
// outside scene and network stand-ins in Neskora\bin, a record file for their calls, and the
// core's service table as the modules it loads receive it.
//
//   NscxSim sim;                         // FSX folder prepared, outside modules in place
//   ASSERT_TRUE(sim.Start());            // Init; 0 expected from sim.host().init_result()
//   sim.host().RunTicks(1);              // the deferred set-up
//   auto* table = sim.Services();        // from a loaded module's header word 1
//   auto version = nscx::ServiceAt<nscx::GetCoreVersionFn>(table, nscx::kGetCoreVersion)();
//   sim.Record();                        // the outside modules' calls, one line each
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "fsx/module_header.h"
#include "fsx/fsx_host.h"

namespace nscxtest {

class NscxSim {
 public:
  // install_outside false: no scene and network module in Neskora\bin.
  explicit NscxSim(bool install_outside = true);
  ~NscxSim();
  NscxSim(const NscxSim&) = delete;
  NscxSim& operator=(const NscxSim&) = delete;

  bool prepared() const { return prepared_; }
  rgw::fsx::FsxHost& host() { return host_; }
  bool Start(uint32_t sim_build = rgw::fsx::kSimBuild);
  void Stop() { host_.Stop(); }

  std::string bin() const { return host_.root_path() + "bin\\"; }
  // Copies a built support module (found beside the test or in ..\bin) into a folder below
  // the FSX folder's root, under another name when given. False when it cannot.
  bool Install(const std::string& module, const std::string& folder,
               const std::string& as = "");
  // The core window of this process (class NeskCoreFSClass, title NeskCoreFS), or null. Test
  // programs run side by side on one desktop, so FindWindow alone may find another's.
  static HWND CoreWindow();
  // The header of a module the process holds (export ordinal 1), or null.
  static nscx::ModuleHeader* HeaderOf(const char* module_name);
  // The service table the core wrote into the network module's header (null when it is not
  // loaded).
  const nscx::CoreServiceTable* Services() const;

  std::vector<std::string> Record() const;  // the outside modules' record, line by line
  size_t RecordCount(const std::string& part) const;
  void ClearRecord() const;
  // Log lines of the core ("<level> <text>").
  std::vector<std::string> Logs() { return host_.trace().Texts("log"); }
  size_t LogCount(const std::string& part) { return host_.trace().Count("log", part); }

  // Writes an integer or a text into the settings file (NeskCore.CFG under the root).
  void SetSetting(const char* section, const char* key, const std::string& value);

 private:
  rgw::fsx::FsxHost host_;
  bool prepared_ = false;
  std::string record_;
};

// An environment variable for the lifetime of the object.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value);
  ~ScopedEnv();

 private:
  std::string name_;
};

}  // namespace nscxtest
