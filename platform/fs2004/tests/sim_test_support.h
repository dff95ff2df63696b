// Shared fixture of the stand-in simulator's tests: a temporary simulator folder, the test
// modules copied into it, a host, and access to a loaded test module's recorded state.
#pragma once

#include <windows.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "fs2004/sim_host.h"
#include "modules/test_module_state.h"

namespace rgw::fs9::testing {

// The built file of a support module, e.g. "test_module_a.dll".
inline std::string Support(const std::string& name) {
  std::string path = SimFolder::FindSupportFile(name);
  EXPECT_FALSE(path.empty()) << name << " not found beside the test";
  return path;
}

class SimTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = std::make_unique<SimFolder>(SimFolder::CreateTemp());
    ASSERT_TRUE(folder_->ok());
  }
  void TearDown() override {
    host_.reset();
    folder_.reset();
  }

  SimFolder& folder() { return *folder_; }
  void AddModule(const std::string& support, const std::string& name) {
    ASSERT_TRUE(folder_->AddModule(Support(support), name));
  }
  SimHost& Start(uint32_t tick_ms = 55) {
    SimHostOptions options{folder_->path(), tick_ms};
    host_ = std::make_unique<SimHost>(options);
    EXPECT_TRUE(host_->Start()) << host_->trace().Dump();
    return *host_;
  }
  SimHost& sim() { return *host_; }

  // The loaded module of that file name, or null.
  const LoadedModule* Loaded(const std::string& name) {
    for (const auto* m : host_->loader().Modules())
      if (lstrcmpiA(m->name.c_str(), name.c_str()) == 0) return m;
    return nullptr;
  }
  TestModuleState* State(const std::string& name) {
    const LoadedModule* m = Loaded(name);
    if (!m) return nullptr;
    auto fn = reinterpret_cast<TestModuleState* (*)()>(
        reinterpret_cast<void*>(GetProcAddress(m->handle, "TestState")));
    return fn ? fn() : nullptr;
  }
  // Entry at `offset` of the host-services module.
  template <class Fn>
  Fn HostEntry(uint32_t offset) {
    return LinkageEntry<Fn>(host_->SimModuleLinkage(kHostServicesModule), offset);
  }

 private:
  std::unique_ptr<SimFolder> folder_;
  std::unique_ptr<SimHost> host_;
};

}  // namespace rgw::fs9::testing
