// The installation hint window hosted in the test process on a private desktop: shown
// modally over its owner and centred on it, with its text, closed and unloaded by OK.
#include "manager/nesk_dialog.h"

#include <windows.h>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "forms_driver.h"
#include "private_desktop.h"
#include "ui_thread.h"
#include "wait_until.h"

using namespace std::chrono_literals;

namespace rgw::manager {
namespace {

using forms::driver::Driver;
using forms::driver::UiThread;

POINT Centre(HWND w) {
  RECT r;
  GetWindowRect(w, &r);
  return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

TEST(NeskDialog, ModalOverItsOwnerUntilOk) {
  UiThread ui([] { rgw::test::UsePrivateDesktop(); });
  std::unique_ptr<forms::Form> owner;
  ui.Invoke([&] {
    owner = std::make_unique<forms::Form>("MAIN", "RGWHelp", forms::Bounds{1500, 900, 9000, 8000});
    owner->Show();
  });
  std::atomic<bool> returned{false};
  std::thread shower([&] {
    ui.Invoke([&] { ShowNeskDialog(owner.get()); });
    returned = true;
  });
  Driver drv;
  HWND dialog = nullptr;
  rgw::test::WaitUntil([&] { return (dialog = drv.FindForm("NeskDialog")) != nullptr; }, 5s, 10ms);
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(drv.Sync(dialog));
  EXPECT_TRUE(drv.Shown(dialog));
  EXPECT_FALSE(drv.Enabled(owner->Handle()));
  const POINT a = Centre(dialog), b = Centre(owner->Handle());
  EXPECT_LE(std::abs(a.x - b.x), 1);
  EXPECT_LE(std::abs(a.y - b.y), 1);
  const LONG style = GetWindowLongW(dialog, GWL_STYLE);
  EXPECT_EQ(style & WS_SYSMENU, 0);
  EXPECT_NE(style & WS_CAPTION, WS_CAPTION);  // no caption bar, a thin border
  // OK lies inside the window and nothing covers it (the text's label reaches below its top).
  const HWND ok = drv.FindControl(dialog, "OKButton");
  RECT client, button;
  GetClientRect(dialog, &client);
  GetWindowRect(ok, &button);
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&button), 2);
  const POINT middle{(button.left + button.right) / 2, (button.top + button.bottom) / 2};
  EXPECT_TRUE(PtInRect(&client, middle));
  EXPECT_LE(button.bottom, client.bottom);
  EXPECT_EQ(ChildWindowFromPointEx(dialog, middle, CWP_SKIPINVISIBLE), ok);
  EXPECT_EQ(drv.Caption(drv.FindControl(dialog, "TEXT")),
            "When you see the Warings above while starting the Flightsimulator, please confirm "
            "both Warnings!");
  EXPECT_EQ(drv.Caption(drv.FindControl(dialog, "lbHeader")), "Info");
  EXPECT_EQ(drv.BackColor(drv.FindControl(dialog, "lbHeader")), RGB(66, 90, 140));
  EXPECT_FALSE(returned);
  ASSERT_TRUE(drv.Click(drv.FindControl(dialog, "OKButton")));
  shower.join();
  EXPECT_TRUE(returned);
  EXPECT_EQ(drv.FindForm("NeskDialog"), nullptr);  // unloaded, not only hidden
  EXPECT_TRUE(drv.Enabled(owner->Handle()));
  ui.Invoke([&] { owner.reset(); });
}

}  // namespace
}  // namespace rgw::manager
