// The core's subclass of the main window on a real window: installed in front of the
// window's routine, messages reach the kept routine through it, removed again only while it
// is still on top.
#include <gtest/gtest.h>

#include <windows.h>

#include "window_subclass.h"

namespace {

// Ours calls through this pointer, so it must stay set for as long as Ours is in the window's
// chain.
WNDPROC kept = nullptr;
int ours_seen = 0, other_seen = 0, own_seen = 0;
constexpr UINT kProbe = WM_APP + 7;

// Own is the end of the chain and alone answers 100, so a sender that gets 100 knows the message
// came all the way through.
LRESULT CALLBACK Own(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  if (m == kProbe) return ++own_seen, 100;
  return DefWindowProcA(w, m, wp, lp);
}
LRESULT CALLBACK Ours(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  if (m == kProbe) ++ours_seen;
  return CallWindowProcA(kept, w, m, wp, lp);
}
WNDPROC other_kept = nullptr;
LRESULT CALLBACK Other(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  if (m == kProbe) ++other_seen;
  return CallWindowProcA(other_kept, w, m, wp, lp);
}

class Subclass : public ::testing::Test {
 protected:
  void SetUp() override {
    WNDCLASSA cls = {};
    cls.lpfnWndProc = &Own;
    cls.hInstance = GetModuleHandleA(nullptr);
    cls.lpszClassName = "NscxSubclassTest";
    // The class stays registered after the first test; later registrations fail without harm, as
    // the window is created by class name.
    RegisterClassA(&cls);
    window_ = CreateWindowA("NscxSubclassTest", "", WS_OVERLAPPED, 0, 0, 10, 10, nullptr,
                            nullptr, GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(window_, nullptr);
    // SubclassWindow refuses when something is already kept, and the test with Other on top leaves
    // Own in here.
    kept = nullptr;
    ours_seen = other_seen = own_seen = 0;
  }
  void TearDown() override { DestroyWindow(window_); }
  WNDPROC Current() const { return reinterpret_cast<WNDPROC>(GetWindowLongA(window_, GWL_WNDPROC)); }
  HWND window_ = nullptr;
};

TEST_F(Subclass, InstallsInFrontAndRestoresTheKeptRoutine) {
  ASSERT_TRUE(nscx::SubclassWindow(window_, &Ours, &kept));
  EXPECT_EQ(kept, &Own);
  EXPECT_EQ(Current(), &Ours);
  EXPECT_EQ(SendMessageA(window_, kProbe, 0, 0), 100);
  EXPECT_EQ(ours_seen, 1);
  EXPECT_EQ(own_seen, 1);
  EXPECT_TRUE(nscx::RestoreWindow(window_, &Ours, &kept));
  EXPECT_EQ(Current(), &Own);
  EXPECT_EQ(kept, nullptr);
  EXPECT_FALSE(nscx::RestoreWindow(window_, &Ours, &kept));  // nothing kept any more
}

TEST_F(Subclass, LeavesTheChainAloneWhenAnotherRoutineWasPutOnTop) {
  ASSERT_TRUE(nscx::SubclassWindow(window_, &Ours, &kept));
  // SetWindowLongA returns the routine it replaces, here Ours, so the chain runs Other, Ours, Own.
  other_kept = reinterpret_cast<WNDPROC>(
      SetWindowLongA(window_, GWL_WNDPROC, reinterpret_cast<LONG>(&Other)));
  EXPECT_FALSE(nscx::RestoreWindow(window_, &Ours, &kept));
  EXPECT_EQ(Current(), &Other);
  EXPECT_EQ(kept, &Own);  // still needed by the chain
  EXPECT_EQ(SendMessageA(window_, kProbe, 0, 0), 100);
  // One count from each routine: the refused restore has cut nobody out.
  EXPECT_EQ(other_seen + ours_seen + own_seen, 3);
}

TEST_F(Subclass, NoWindowNoSubclass) {
  EXPECT_FALSE(nscx::SubclassWindow(nullptr, &Ours, &kept));
  DestroyWindow(window_);
  EXPECT_FALSE(nscx::SubclassWindow(window_, &Ours, &kept));  // gone: it has no routine
  EXPECT_EQ(kept, nullptr);
  // Keeps TearDown from passing on the handle of a window that is already destroyed.
  window_ = nullptr;
}

}  // namespace
