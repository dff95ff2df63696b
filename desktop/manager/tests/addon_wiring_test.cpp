// The add-on parts as the program wires them: the start-up hooks decide the elevation from
// this machine's Program Files folder and policy, repair this user's VirtualStore and find
// SODE, and the airport parts get their add-on context from the run's state.
#include <gtest/gtest.h>

#include <windows.h>
#include <shlobj.h>

#include "common/file_operations.h"
#include "common/special_folders.h"
#include "manager/addon_services.h"
#include "private_desktop.h"
#include "temp_folder.h"

namespace rgw::manager {
namespace {

using rgw::test::ReadFileBytes;
using rgw::test::WriteFileBytes;

void Put(const std::string& path, const std::string& bytes) {
  SHCreateDirectoryExA(nullptr, path.substr(0, path.rfind('\\')).c_str(), nullptr);
  WriteFileBytes(path, bytes);
}

// A simulator folder below this machine's Program Files folder, removed afterwards.
struct ProgramFilesSimulator {
  std::string fs = GetSpecialFolder(kProgramFiles) + "\\RGW-wiring-" +
                   std::to_string(GetCurrentProcessId());
  ProgramFilesSimulator() { SHCreateDirectoryExA(nullptr, (fs + "\\Tarvolen\\RGW").c_str(), nullptr); }
  ~ProgramFilesSimulator() { RemoveTree(fs); }
};

TEST(AddonWiring, StartUpHooksFillTheRunsState) {
  // The main window is made on a desktop of this test's own, where no other manager looks.
  ASSERT_TRUE(rgw::test::UsePrivateDesktop());
  ProgramFilesSimulator sim;
  ManagerMain main({sim.fs + "\\Tarvolen\\RGW", "RGWHelp", ""});
  main.values = ValuesForProductFolder(sim.fs + "\\Tarvolen\\RGW", kFSTypeFSX);
  WireManagerParts(main);

  // The test prefix has User Account Control off (EnableLUA = 0).
  ASSERT_TRUE(main.steps.VistaPrgCheck && main.steps.NeedsElevation);
  EXPECT_TRUE(main.steps.VistaPrgCheck(main));
  EXPECT_TRUE(AddonServicesOf(main).elevation.InProgramFiles);
  EXPECT_FALSE(main.steps.NeedsElevation(main));

  const std::string store = SimulatorCopyPath(
      ProductCopyPath(GetSpecialFolder(kLocalAppData), main.values.AppPath));
  Put(store + "\\G3D.DLL", "store g3d");
  ASSERT_TRUE(main.steps.VistaCheck);
  EXPECT_TRUE(main.steps.VistaCheck(main));
  EXPECT_EQ(ReadFileBytes(sim.fs + "\\G3D.DLL"), "store g3d");
  EXPECT_EQ(GetFileAttributesA((store + "\\G3D.DLL").c_str()), INVALID_FILE_ATTRIBUTES);
  RemoveTree(store);

  Put(sim.fs + "\\SODE\\SimObjectDisplayEngine.EXE", "");
  ASSERT_TRUE(main.steps.FindSode);
  main.steps.FindSode(main);
  EXPECT_EQ(AddonServicesOf(main).sode.SodeRootOld, sim.fs + "\\SODE");

  const AddonContext context = AddonContextFor(main);
  EXPECT_EQ(context.values, &main.values);
  EXPECT_EQ(context.dialogs, &main.Dialogs());
  EXPECT_EQ(context.sode, &AddonServicesOf(main).sode);
  EXPECT_EQ(context.DeactError, &AddonServicesOf(main).DeactError);
}

}  // namespace
}  // namespace rgw::manager
