// Angles, the arc sine, timer texts, command-line words, key = value fields, geographic
// offsets, the simulator folder of a product folder and the wait that keeps windows alive.
#include <windows.h>
#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <limits>

#include "common/angles.h"
#include "common/cfg_value.h"
#include "common/command_line.h"
#include "common/geo_offsets.h"
#include "common/product_folder.h"
#include "common/wait_seconds.h"

namespace rgw {
namespace {

// Feeds tables of inputs with worked results to the small helpers for angles, command lines,
// configuration fields and offsets, with infinity and NaN among them. The last test differs: it
// makes a real window whose procedure counts posted messages, then checks that the wait dispatches
// them.
constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(NormAngle, BringsAnglesIntoRange) {
  // The ranges are half open: 180 becomes -180 in the first and stays 180 in the second, and 360
  // becomes 0 in both. At 1e300 taking away 360 changes nothing in a double, so the expected
  // values come from fmod.
  struct Case { double in, out180, out360; } cases[] = {
      {180, -180, 180}, {-180, -180, 180}, {540, -180, 180}, {359, -1, 359},
      {360, 0, 0},      {-1, -1, 359},     {0, 0, 0},        {-720.5, -0.5, 359.5},
      {1e300, std::fmod(1e300, 360.0) >= 180 ? std::fmod(1e300, 360.0) - 360 : std::fmod(1e300, 360.0),
       std::fmod(1e300, 360.0)}};
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(NormAngle180(c.in), c.out180) << c.in;
    EXPECT_DOUBLE_EQ(NormAngle360(c.in), c.out360) << c.in;
  }
  for (double bad : {kInf, -kInf, std::nan("")}) {  // they must come back at all
    EXPECT_TRUE(std::isnan(NormAngle180(bad)));
    EXPECT_TRUE(std::isnan(NormAngle360(bad)));
  }
  EXPECT_DOUBLE_EQ(RadToDeg(kPi, false), 180);
  // The flag brings the result into the range of NormAngle180, so half a turn turns negative;
  // without it, three half turns stay 540.
  EXPECT_DOUBLE_EQ(RadToDeg(kPi, true), -180);
  EXPECT_DOUBLE_EQ(RadToDeg(3 * kPi, false), 540);
  EXPECT_DOUBLE_EQ(DegToRad(90), 3.14159265358979 / 2);
}

TEST(ArcSin, RoundsToTheQuarterTurnAndRefusesOutOfRange) {
  // Values within a tiny distance of 1 snap to the quarter turn, even from outside the domain:
  // -1.00000000001 is accepted while 1.0001 gives NaN. Exact comparison pins the constant itself.
  EXPECT_EQ(ArcSin(0.99999999999), 1.570796326794895);
  EXPECT_EQ(ArcSin(1), 1.570796326794895);
  EXPECT_EQ(ArcSin(-1.00000000001), -1.570796326794895);
  EXPECT_EQ(ArcSin(0), 0);
  EXPECT_DOUBLE_EQ(ArcSin(0.5), std::asin(0.5));
  EXPECT_DOUBLE_EQ(ArcSin(-0.25), std::asin(-0.25));
  for (double bad : {1.0001, -2.0, kInf, std::nan("")}) EXPECT_TRUE(std::isnan(ArcSin(bad))) << bad;
}

TEST(SecToMinSec, WritesMinutesAndTwoDigitSeconds) {
  struct Case { short in; const char* out; } cases[] = {
      {75, "1:15"}, {5, "0:05"}, {600, "10:00"}, {59, "0:59"}, {60, "1:00"}, {0, "0:00"},
      {1800, "30:00"}};
  for (const Case& c : cases) EXPECT_EQ(SecToMinSec(c.in), c.out) << c.in;
}

TEST(SplitCommandLine, SplitsAtBlanksAndTabs) {
  using W = std::vector<std::string>;
  // Element 0 is an empty place before the words, so the first word has index 1 and even empty
  // input yields one element.
  EXPECT_EQ(SplitCommandLine("  VISTAREST   RESYNC "), (W{"", "VISTAREST", "RESYNC"}));
  EXPECT_EQ(SplitCommandLine("  VISTAREST   RESYNC ", 1), (W{"", "VISTAREST"}));
  EXPECT_EQ(SplitCommandLine("AIR\tcfg"), (W{"", "AIR", "cfg"}));
  EXPECT_EQ(SplitCommandLine(""), (W{""}));
  EXPECT_EQ(SplitCommandLine(" \t "), (W{""}));
  EXPECT_EQ(SplitCommandLine("a b c", 0), (W{""}));
  // Without a limit argument at most ten words are kept: twelve go in, and ten plus the empty
  // element 0 come out.
  EXPECT_EQ(SplitCommandLine("1 2 3 4 5 6 7 8 9 10 11 12").size(), 11u);
  // The program's own command line: the test runner passes its flags after the program path.
  std::vector<std::string> own = SplitCommandLine(ProgramArguments());
  ASSERT_GE(own.size(), 2u);
  EXPECT_EQ(own[1].rfind("--gtest", 0), 0u) << own[1];
}

TEST(SimulatorFolderOf, TakesOnlyTheTailAway) {
  struct Case {
    const char* product;
    const char* simulator;
  } cases[] = {
      {"C:\\FS9\\Tarvolen\\RGW", "C:\\FS9"},
      {"C:\\Sim\\tarvolen\\rgw", "C:\\Sim"},
      {"C:\\Sim\\TARVOLEN\\RGW\\", "C:\\Sim"},
      {"C:\\Games\\Tarvolen\\RGW-Old\\FS9\\Tarvolen\\RGW", "C:\\Games\\Tarvolen\\RGW-Old\\FS9"},
      {"D:\\Tarvolen\\RGW\\Tarvolen\\RGW", "D:\\Tarvolen\\RGW"},
      {"C:\\FS9\\Tarvolen\\RGW\\Sub", "C:\\FS9\\Tarvolen\\RGW\\Sub"},  // not at the end: unchanged
      {"C:\\FS9\\XTarvolen\\RGWX", "C:\\FS9\\XTarvolen\\RGWX"},
      {"\\Tarvolen\\RGW", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(SimulatorFolderOf(c.product), c.simulator) << c.product;
}

TEST(GetCfgValue, ReadsTheNthField) {
  // Fields count from 1. An empty or non-numeric field reads as 0 without error, as does field 0;
  // the error is for a missing equals sign, a field past the end and a number too large for a
  // double.
  struct Case { const char* line; int n; double value; bool error; } cases[] = {
      {"point.0 = 1, -2.5, 3.0", 1, 1, false},
      {"point.0 = 1, -2.5, 3.0", 2, -2.5, false},
      {"point.0 = 1, -2.5, 3.0", 3, 3, false},
      {"point.0 = 1, -2.5, 3.0", 4, 0, true},
      {"x=5", 1, 5, false},
      {"no equals sign", 1, 0, true},
      {"static_pitch=.45", 1, 0.45, false},
      {"a = 1,,3", 2, 0, false},
      {"a = 1, text, 3", 2, 0, false},
      {"a = 1, 2", 0, 0, false},
      {"a=b=7", 1, 0, false},
      {"huge = 1e999", 1, 0, true}};
  for (const Case& c : cases) {
    bool error = false;
    EXPECT_DOUBLE_EQ(GetCfgValue(c.line, c.n, error), c.value) << c.line << " #" << c.n;
    EXPECT_EQ(error, c.error) << c.line << " #" << c.n;
  }
  bool error = true;  // never cleared by the procedure
  EXPECT_DOUBLE_EQ(GetCfgValue("x=5", 1, error), 5);
  EXPECT_TRUE(error);
}

TEST(OffsetLatLon, MovesAlongAndAcrossTheHeading) {
  // 111.13 m north at heading 0 is 0.001 degree of latitude.
  EXPECT_EQ(OffsetLatLon(50, 8, 0, 111.13055555555556, 0), " 50.001  8");
  // Across at heading 90 points north; the writer's form has no zero before the point.
  EXPECT_EQ(OffsetLatLon(0, 0, 111.13055555555556, 0, 90), " .001  0");
  EXPECT_EQ(OffsetLatLon(0, 0, -111.13055555555556, 0, 90), "-.001  0");
  // The same 111.13 m gives .001 in one pair and .000998 in the other, so the two axes use
  // different scales.
  EXPECT_EQ(OffsetBox(0, 0, 0, 0, 111.13055555555556, 0), " .001 -.001  .000998 -.000998");
}

// The window's user data must hold the counter's address before the first WM_USER + 7 arrives,
// because the pointer is used unchecked.
LRESULT CALLBACK CountingProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_USER + 7) {
    ++*reinterpret_cast<int*>(GetWindowLongPtrA(h, GWLP_USERDATA));
    return 0;
  }
  return DefWindowProcA(h, msg, wp, lp);
}

TEST(WaitSeconds, KeepsWindowMessagesFlowing) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = CountingProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = "RgwWaitProbe";
  RegisterClassA(&wc);
  HWND w = CreateWindowExA(0, "RgwWaitProbe", "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                           wc.hInstance, nullptr);
  ASSERT_NE(w, nullptr);
  int handled = 0;
  SetWindowLongPtrA(w, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&handled));

  // A posted message lies in the thread's queue until something fetches it, so the counter shows
  // whether the wait did.
  PostMessageA(w, WM_USER + 7, 0, 0);
  WaitSeconds(0);  // no boundary to wait for: returns before looking at the queue
  EXPECT_EQ(handled, 0);

  PostMessageA(w, WM_USER + 7, 0, 0);
  std::time_t before = std::time(nullptr);
  WaitSeconds(1);
  EXPECT_EQ(handled, 2);  // both posted messages ran inside the wait
  // The clock counts whole seconds, so a difference of 1 proves a crossed second boundary, not a
  // full second of waiting.
  EXPECT_GE(std::time(nullptr) - before, 1);
  // Goes before handled leaves scope, since the window still holds its address.
  DestroyWindow(w);
}

}  // namespace
}  // namespace rgw
