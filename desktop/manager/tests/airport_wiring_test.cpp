// RGWHelp's program object with the real wiring of its parts, hosted in this process: the
// load step registers the airport list on frmAPT, the start-up makes the texture
// configuration, and the exit writes the texture tables and gives the panel back its own
// window procedure.
#include <gtest/gtest.h>

#include <windows.h>

#include <memory>

#include "manager/airport_list.h"
#include "manager/manager_main.h"
#include "manager/texture_tables.h"
#include "private_desktop.h"
#include "temp_folder.h"
#include "ui_thread.h"

namespace rgw::manager::test {
namespace {

using rgw::test::ReadFileBytes;
using rgw::test::TempFolder;
using rgw::test::WriteFileBytes;

TEST(AirportWiring, ListAtLoadTablesAtExit) {
  TempFolder sim;
  const std::string app = sim / "Tarvolen\\RGW";
  for (const char* folder : {"Tarvolen", "Tarvolen\\RGW", "Tarvolen\\RGW\\SCENERY", "Tarvolen\\RGW\\TEXTURE",
                             "Tarvolen\\RGW\\CFG"})
    ASSERT_TRUE(CreateDirectoryA((sim / folder).c_str(), nullptr));
  ASSERT_TRUE(WriteFileBytes(app + "\\TEXTURE\\RGW-VN-01-04-ED--.BMP", "BM"));
  ASSERT_TRUE(WriteFileBytes(app + "\\TEXTURE\\RGW-VN-01-04-ED--_LM.BMP", "BM"));
  ASSERT_TRUE(WriteFileBytes(app + "\\SCENERY\\RGWA_EDDF_RGW.BGL", "package"));
  ASSERT_TRUE(WriteFileBytes(app + "\\CFG\\APT_LOWW.DAT", "a table of an earlier run"));

  forms::driver::UiThread ui([] { rgw::test::UsePrivateDesktop(); });
  std::unique_ptr<ManagerMain> main;
  HWND panel = nullptr, list = nullptr;
  LONG_PTR own = 0;
  ui.Invoke([&] {
    main = std::make_unique<ManagerMain>(ProgramSetup{app, "RGWHelp", ""});
    WireManagerParts(*main);
    // The airport panel's part builds lbApt; without it here, stand in for it.
    if (!main->Find("lbApt"))
      main->Window().Add(forms::ControlKind::ListBox, "lbApt", 0, {120, 480, 4575, 5000}, {},
                         kAirportListOptions, &main->Panel("frmAPT"));
    main->values = ValuesForProductFolder(app, kFSTypeFS2004);
    main->Window().Load();
    panel = main->Panel("frmAPT").Handle();
    list = main->C("lbApt").Handle();
    own = GetWindowLongPtrW(panel, GWLP_WNDPROC);

    ASSERT_TRUE(main->steps.SubclassPanel);
    main->steps.SubclassPanel(*main);
    EXPECT_NE(GetWindowLongPtrW(panel, GWLP_WNDPROC), own);
    EXPECT_GT(FindListEntry(list), 0);

    ASSERT_TRUE(main->steps.NewCustomAirports);
    main->steps.NewCustomAirports(*main);
    main->CustomAirportsMade = true;
    ASSERT_NE(CAirports(), nullptr);
    CAirports()->AddICAO("EDDF");  // as the airport check does for every package it reads

    ASSERT_TRUE(main->steps.UnsubclassPanel);
    main->steps.UnsubclassPanel(*main);
    EXPECT_EQ(GetWindowLongPtrW(panel, GWLP_WNDPROC), own);
    main->steps.SubclassPanel(*main);

    main->Window().Unload();  // the exit steps write the tables
  });
  EXPECT_EQ(ReadFileBytes(app + "\\CFG\\APT_LOWW.DAT"), "<missing>");
  const std::string table = ReadFileBytes(app + "\\CFG\\APT_EDDF.DAT");
  ASSERT_EQ(table.size(), 1024u);
  EXPECT_EQ(table.substr(512, 4), "ED--");  // vehicle slot 0: the towless medium pusher
  ui.Invoke([&] { main.reset(); });
}

}  // namespace
}  // namespace rgw::manager::test
