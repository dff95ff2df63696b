// NeskCli is bound from the program's own folder, whatever the current folder holds.
#include <gtest/gtest.h>

#include <windows.h>

#include "layer_fixture.h"
#include "neskcli_binding.h"
#include "temp_folder.h"

namespace rgw::toolproto::test {
namespace {

class CurrentFolder {
 public:
  explicit CurrentFolder(const std::string& folder) {
    GetCurrentDirectoryA(MAX_PATH, saved_);
    SetCurrentDirectoryA(folder.c_str());
  }
  ~CurrentFolder() { SetCurrentDirectoryA(saved_); }

 private:
  char saved_[MAX_PATH] = {};
};

TEST(NeskCliBinding, LoadsFromTheProgramFolderNotTheCurrentOne) {
  ASSERT_TRUE(rgw::test::UsePrivateDesktop());
  EXPECT_EQ(NeskCliBinding::LibraryPath(), rgw::test::TestProgramFolder() + "\\NeskCli.dll");

  // A current folder with a file of that name that is no library at all.
  rgw::test::TempFolder folder;
  ASSERT_TRUE(rgw::test::WriteFileBytes(folder / "NeskCli.dll", "not a library"));
  CurrentFolder current(folder.path());
  SimSideProcess sim;
  ASSERT_TRUE(sim.ok());
  NetFunctions net(ConfigToolProfile);
  ASSERT_TRUE(net.OpenLink("", ""));
  EXPECT_EQ(net.LinkState(), WindowLink);
  EXPECT_TRUE(net.ReadBlock(0, 74, 2, 0, 0, 0));
  char loaded[MAX_PATH] = {};
  GetModuleFileNameA(GetModuleHandleA("NeskCli.dll"), loaded, MAX_PATH);
  EXPECT_STRCASEEQ(loaded, NeskCliBinding::LibraryPath().c_str());
}

}  // namespace
}  // namespace rgw::toolproto::test
