// The module loader: loads module DLLs, finds their exported `Linkage` and `ImportTable`, binds
// every `ImportEntry` to the `Linkage` of the module it names (the simulator's own modules by
// ID, loaded modules by their `ModuleId`; 0 when nothing provides it), calls `InitEntry`, and
// at the end `DeinitEntry` and unload. A file that is no valid module is reported in the trace
// and unloaded again; the others load on.
#pragma once

#include "fs2004/trace.h"
#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "fs2004/module_records.h"

namespace rgw::fs9 {


struct LoadedModule {
  std::string path;  // the file as it was loaded
  std::string name;  // its file name, as the trace shows it
  HMODULE handle = nullptr;
  const Linkage* linkage = nullptr;
  ImportEntry* imports = nullptr;
  bool from_folder = false;  // loaded from the Modules folder (else through the load service)
  bool initialised = false;
};

class ModuleLoader {
 public:
  // `simulator_module` gives the `Linkage` of the simulator's own module with an ID, or null.
  ModuleLoader(Trace& trace, std::function<const Linkage*(uint32_t)> simulator_module)
      : trace_(trace), simulator_module_(std::move(simulator_module)) {}
  ~ModuleLoader();

  // Every "*.DLL" of the folder except the simulator's own Main.DLL, in name order: all are
  // loaded first, then bound, then initialised. Returns the number initialised.
  int LoadFolder(const std::string& folder);
  // One module through the load service: load, bind, init. Null on failure (traced).
  const LoadedModule* LoadOne(const std::string& path);
  // Deinit and unload the module with this `Linkage`; false when it is not loaded.
  bool Unload(const Linkage* linkage);
  // Shutdown: the folder modules' `DeinitEntry` in reverse load order, then those still loaded
  // through the load service, then every library is freed.
  void UnloadAll();

  // A loaded module with this nonzero `ModuleId`, or null.
  const Linkage* FindById(uint32_t module_id) const;
  const LoadedModule* Find(const Linkage* linkage) const;
  std::vector<const LoadedModule*> Modules() const;

  // Called with a module's handle after its deinit, just before its library is freed.
  void SetBeforeFree(std::function<void(HMODULE)> hook) { before_free_ = std::move(hook); }

 private:
  std::unique_ptr<LoadedModule> Open(const std::string& path, bool from_folder);
  void Bind(LoadedModule& module);
  void Init(LoadedModule& module);
  void Deinit(LoadedModule& module);

  Trace& trace_;
  std::function<const Linkage*(uint32_t)> simulator_module_;
  std::function<void(HMODULE)> before_free_;
  std::vector<std::unique_ptr<LoadedModule>> modules_;  // load order
};

}  // namespace rgw::fs9
