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

// The built NeskChor.DLL of the product folder image, found from the test program's folder.
inline std::string BuiltNeskChor() {
  char exe[MAX_PATH];
  const DWORD n = GetModuleFileNameA(nullptr, exe, MAX_PATH);
  std::string dir(exe, n);
  dir.resize(dir.find_last_of('\\'));
  return dir + "\\..\\dist\\Tarvolen\\RGW\\DLLS\\FS9\\NeskChor.DLL";
}

class ChorSimTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = std::make_unique<rgw::fs9::SimFolder>(rgw::fs9::SimFolder::CreateTemp());
    ASSERT_TRUE(folder_->ok());
    ASSERT_TRUE(folder_->AddModule(BuiltNeskChor(), "NeskChor.DLL"));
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

  const rgw::fs9::LoadedModule* Chor() {
    for (const auto* m : host_->loader().Modules())
      if (lstrcmpiA(m->name.c_str(), "NeskChor.DLL") == 0) return m;
    return nullptr;
  }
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
