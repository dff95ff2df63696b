// The Variation and Sponsor windows hosted in the test process on a private desktop: the
// recorded variation preselected, OK without a current row keeps the window open, OK takes
// the row's letter; the information text shown until Close.
#include "manager/airport_windows.h"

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

// The form once it is shown and its thread has entered the modal loop.
HWND WaitShown(Driver& drv, const char* form) {
  HWND w = nullptr;
  if (!rgw::test::WaitUntil([&] { return (w = drv.FindForm(form)) && drv.Shown(w); }, 30s, 10ms))
    return nullptr;
  return drv.Sync(w) ? w : nullptr;
}

// Ends a modal display that a failed step left open, so that its thread can be joined.
void CloseIfShown(Driver& drv, const char* form) {
  if (HWND w = drv.FindForm(form); w && drv.Shown(w)) drv.Close(w);
}

TEST(VariationWindow, PreselectsTheRecordedLetterAndTakesTheChosenOne) {
  UiThread ui([] { rgw::test::UsePrivateDesktop(); });
  ManagerValues values;
  AddonContext context{&values, nullptr, nullptr, nullptr, nullptr};
  cAirport airport(context);
  airport.Name = "EDDF Frankfurt";
  airport.Addon.Variations = {"A - Summer", "B - Winter", "C - Night"};
  std::unique_ptr<VariationWindow> window;
  ui.Invoke([&] { window = std::make_unique<VariationWindow>(); });
  Driver drv;
  struct Case { const char* recorded; int preselected; int pick; const char* result; } cases[] = {
      {"B", 1, 2, "C"},   // another row chosen
      {"X", -1, -1, ""},  // no row current: OK does nothing, closing keeps the letter
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.recorded);
    airport.SVari = c.recorded;
    std::atomic<bool> returned{false};
    std::thread shower([&] {
      ui.Invoke([&] { window->Display(airport, nullptr); });
      returned = true;
    });
    const HWND form = WaitShown(drv, "Variation");
    if (!form) CloseIfShown(drv, "Variation");
    if (!form) shower.join();
    ASSERT_NE(form, nullptr);
    const HWND list = drv.FindControl(form, "lbVariation");
    EXPECT_EQ(drv.Caption(drv.FindControl(form, "lbVair")), "EDDF Frankfurt");
    EXPECT_EQ(drv.ListCount(list), 3);
    EXPECT_EQ(drv.ListIndex(list), c.preselected);
    if (c.pick >= 0) {
      EXPECT_TRUE(drv.ClickListRow(list, c.pick));
      EXPECT_TRUE(drv.Click(drv.FindControl(form, "btnVarOK")));
    } else {
      EXPECT_TRUE(drv.Click(drv.FindControl(form, "btnVarOK")));
      EXPECT_TRUE(drv.Shown(form));  // stays open
      EXPECT_FALSE(returned);
      EXPECT_TRUE(drv.Close(form));
    }
    CloseIfShown(drv, "Variation");
    shower.join();
    EXPECT_EQ(airport.SVari, *c.result ? c.result : c.recorded);
  }
  ui.Invoke([&] { window.reset(); });
}

TEST(SponsorWindow, ShowsTheTextUntilClose) {
  UiThread ui([] { rgw::test::UsePrivateDesktop(); });
  std::unique_ptr<SponsorWindow> window;
  ui.Invoke([&] { window = std::make_unique<SponsorWindow>(); });
  std::thread shower([&] { ui.Invoke([&] { window->Display("Thanks to\r\nthe sponsor", nullptr); }); });
  Driver drv;
  const HWND form = WaitShown(drv, "Sponsor");
  EXPECT_NE(form, nullptr);
  EXPECT_EQ(drv.Caption(form), "Info...");
  EXPECT_EQ(drv.Caption(drv.FindControl(form, "lbText")), "Thanks to\r\nthe sponsor");
  EXPECT_TRUE(drv.Click(drv.FindControl(form, "btnClose")));
  EXPECT_FALSE(drv.Shown(form));
  CloseIfShown(drv, "Sponsor");
  shower.join();
  ui.Invoke([&] { window.reset(); });
}

}  // namespace
}  // namespace rgw::manager
