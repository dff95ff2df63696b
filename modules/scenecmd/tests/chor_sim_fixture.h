// NeskChor.DLL loaded into the stand-in FS2004 simulator: a temporary simulator folder with the
// built module in its Modules folder, a started host, and NeskChor's records and services.
#pragma once

#include <windows.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "block_store.h"
#include "fs2004/sim_host.h"

namespace chor::test {

// A built FS2004 module of the product folder image, found from the test program's folder.
inline std::string BuiltModule(const char* name) {
  char exe[MAX_PATH];
  const DWORD n = GetModuleFileNameA(nullptr, exe, MAX_PATH);
  std::string dir(exe, n);
  dir.resize(dir.find_last_of('\\'));
  return dir + "\\..\\dist\\Tarvolen\\RGW\\DLLS\\FS9\\" + name;
}

class ChorSimTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = std::make_unique<rgw::fs9::SimFolder>(rgw::fs9::SimFolder::CreateTemp());
    ASSERT_TRUE(folder_->ok());
    ASSERT_TRUE(folder_->AddModule(BuiltModule("NeskChor.DLL"), "NeskChor.DLL"));
  }
  void TearDown() override {
    host_.reset();
    folder_.reset();
  }
  rgw::fs9::SimHost& Start() {
    host_ = std::make_unique<rgw::fs9::SimHost>(rgw::fs9::SimHostOptions{folder_->path(), 55});
    EXPECT_TRUE(host_->Start()) << host_->trace().Dump();
    return *host_;
  }
  rgw::fs9::SimHost& sim() { return *host_; }
  rgw::fs9::SimFolder& folder() { return *folder_; }

  // NeskCore beside NeskChor, as the product installs them.
  void AddCore() {
    ASSERT_TRUE(folder_->AddModule(BuiltModule("NeskCore2004.DLL"), "NeskCore2004.DLL"));
    ASSERT_TRUE(folder_->MakeFolders("Neskora"));   // where NeskCore keeps its settings
  }
  const rgw::fs9::LoadedModule* Loaded(const char* name) {
    for (const auto* m : host_->loader().Modules())
      if (lstrcmpiA(m->name.c_str(), name) == 0) return m;
    return nullptr;
  }
  const rgw::fs9::LoadedModule* Chor() { return Loaded("NeskChor.DLL"); }
  // Service k of NeskChor's Linkage.
  template <class Fn>
  Fn Service(uint32_t k) {
    return rgw::fs9::LinkageEntry<Fn>(Chor()->linkage, rgw::fs9::ServiceOffset(k));
  }
  uint8_t* NamedBlock(const BlockKey& key, uint32_t instance = 0) {
    using Fn = uint8_t*(RGW_FS9_ENTRY*)(const BlockKey*, uint32_t);
    return Service<Fn>(1)(&key, instance);
  }

 private:
  std::unique_ptr<rgw::fs9::SimFolder> folder_;
  std::unique_ptr<rgw::fs9::SimHost> host_;
};

}  // namespace chor::test
