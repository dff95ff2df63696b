// RGWHelp.exe started from a simulator folder below Program Files: the load event decides the
// elevation from the program's own folder, and the start repairs what an earlier unelevated
// run left in this user's VirtualStore.
#include <windows.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include "common/file_operations.h"
#include "common/special_folders.h"
#include "manager/virtual_store.h"
#include "private_desktop.h"
#include "running_program.h"
#include "temp_folder.h"

namespace rgw::manager {
namespace {

using rgw::test::ReadFileBytes;
using rgw::test::WriteFileBytes;

constexpr const char* kLibrary =
    "[General]\r\nTitle=FS9 World Scenery\r\nDescription=FS9 Scenery Data\r\n\r\n"
    "[Area.001]\r\nTitle=Default Terrain\r\nLayer=1\r\nActive=TRUE\r\nRequired=TRUE\r\n"
    "Local=Scenery\\World\r\n\r\n"
    "[Area.002]\r\nTitle=RGW Basepack\r\nLayer=2\r\nActive=TRUE\r\nRequired=FALSE\r\n"
    "Local=Tarvolen\\RGW\r\n";

void Put(const std::string& path, const std::string& bytes) {
  SHCreateDirectoryExA(nullptr, path.substr(0, path.rfind('\\')).c_str(), nullptr);
  ASSERT_TRUE(WriteFileBytes(path, bytes)) << path;
}

// A simulator that starts to the ready state, below this machine's Program Files folder.
struct ProgramFilesInstallation {
  std::string fs = GetSpecialFolder(kProgramFiles) + "\\RGW-program-" +
                   std::to_string(GetCurrentProcessId());
  std::string product = fs + "\\Tarvolen\\RGW";
  ProgramFilesInstallation() {
    SHCreateDirectoryExA(nullptr, (product + "\\SCENERY").c_str(), nullptr);
    SHCreateDirectoryExA(nullptr, (fs + "\\Scenery\\World\\SCENERY").c_str(), nullptr);
    const std::string dist = rgw::test::TestProgramFolder() + "\\..\\dist\\Tarvolen\\RGW\\";
    CopyFileA((dist + "RGWHelp.exe").c_str(), (product + "\\RGWHelp.exe").c_str(), FALSE);
    // The product's FS2004 modules, which the start-up installs into the simulator.
    SHCreateDirectoryExA(nullptr, (product + "\\DLLS\\FS9").c_str(), nullptr);
    SHCreateDirectoryExA(nullptr, (fs + "\\MODULES").c_str(), nullptr);
    for (const char* m : {"NeskCore2004.DLL", "NeskChor.DLL", "NeskNet.DLL"})
      CopyFileA((dist + "DLLS\\FS9\\" + m).c_str(), (product + "\\DLLS\\FS9\\" + m).c_str(), FALSE);
    Put(fs + "\\FS9.EXE", "x");
    Put(fs + "\\SCENERY.CFG", kLibrary);
    Put(fs + "\\Aircraft\\B737_800\\aircraft.cfg", "[fltsim.0]\r\n");
  }
  ~ProgramFilesInstallation() { RemoveTree(fs); }
};

TEST(AddonProgram, AStartBelowProgramFilesRepairsTheVirtualStore) {
  ASSERT_TRUE(rgw::test::UsePrivateDesktop());
  ProgramFilesInstallation inst;
  const std::string productCopy =
      ProductCopyPath(GetSpecialFolder(kLocalAppData), inst.product);
  const std::string simulatorCopy = SimulatorCopyPath(productCopy);
  Put(productCopy + "\\SCENERY\\RGWA_KABC.BGL", "store airport");
  Put(simulatorCopy + "\\G3D.DLL", "store g3d");
  {
    rgw::test::RunningProgram app(inst.product + "\\RGWHelp.exe", "", inst.product);
    ASSERT_TRUE(app.started());
    EXPECT_TRUE(app.WaitFor([&] { return app.drv().Shown(app.drv().Find("MAIN", "frmBase", 0)); }))
        << app.BoxText();
  }
  EXPECT_EQ(ReadFileBytes(inst.product + "\\SCENERY\\RGWA_KABC.BGL"), "store airport");
  EXPECT_EQ(ReadFileBytes(inst.fs + "\\G3D.DLL"), "store g3d");
  EXPECT_FALSE(FileExists(productCopy + "\\SCENERY\\RGWA_KABC.BGL"));
  EXPECT_FALSE(FileExists(simulatorCopy + "\\G3D.DLL"));
  RemoveTree(simulatorCopy);
}

}  // namespace
}  // namespace rgw::manager
