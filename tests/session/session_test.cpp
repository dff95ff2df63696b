// The sample session of `./rgw demo` in a temporary folder: every deliverable together, as a
// user meets them. The whole session must work, and its figures must be those of the product's
// own rules: the pushback's positions and headings those of the sample airport's tow program,
// the stairs where Door1 lies from the aircraft, before and after the door editor moved it, the
// FSX package's scripts and menu item, and after the removal only what the product leaves by
// design. A session whose product image lacks a module (so the manager cannot install it)
// must end non-zero and name the Install step.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <thread>
#include <tuple>

#include "common/registry_functions.h"
#include "registry_state.h"
#include "sample_folder.h"
#include "user_session.h"
#include "world_places.h"

namespace rgw::demo {
namespace {

constexpr double kPi = 3.14159265358979323846;

// The sample airport's tow program (product/sample-airport.txt): 5 m straight back, then
// a turn to heading 70 about a pivot 20 m beside the aircraft.
constexpr double kStraightBack = 5, kTargetHeading = 70, kPivotDistance = 20;
// Each step gives way to the next at the first tick its time has run out on, so it may end up
// to one tick short (the stand-in's tick is 55 ms): 5.5 cm of the straight, 0.16 degrees of the
// turn (5.5 cm on the 20 m circle).
constexpr double kPlaceTolerance = 0.15, kHeadingTolerance = 0.2;

struct Point {
  double north, east;
};
Point Along(double bearingDegrees, double metres) {
  const double b = bearingDegrees * kPi / 180;
  return {metres * std::cos(b), metres * std::sin(b)};
}
Point Plus(Point a, Point b) { return {a.north + b.north, a.east + b.east}; }
double Distance(Point a, Point b) { return std::hypot(a.north - b.north, a.east - b.east); }
Point Relative(const fs9::WorldPosition& origin, const fs9::WorldPosition& p) {
  const Offset o = OffsetBetween(origin, p);
  return {o.north, o.east};
}
// Where a point (x to the right, y ahead, z up) of an aircraft lies in the world, as an offset
// from the aircraft's position.
Offset DoorOffset(const float door[4], double headingDegrees) {
  const Point ahead = Along(headingDegrees, door[1]), right = Along(headingDegrees + 90, door[0]);
  return {ahead.north + right.north, ahead.east + right.east, door[2]};
}

std::string TempFolder(const std::string& name) {
  char temp[MAX_PATH];
  GetTempPathA(MAX_PATH, temp);
  return std::string(temp) + "rgw-session-" + std::to_string(GetCurrentProcessId()) + "-" + name;
}

class SessionTest : public testing::Test {
 protected:
  void SetUp() override {
    folder_ = TempFolder(testing::UnitTest::GetInstance()->current_test_info()->name());
    options_.buildDir = SampleSources::BuildDirOfProgram();
    options_.testdataDir = SampleSources::Native(RGW_TESTDATA_DIR);
    options_.folder = folder_ + "\\session";
    options_.print = [this](const std::string& line) { transcript_ += line + "\n"; };
  }
  void TearDown() override {
    if (HasFailure()) std::printf("%s", transcript_.c_str());
    RemoveFolder(folder_);
  }
  std::string folder_;
  UserSessionOptions options_;
  std::string transcript_;
};

TEST_F(SessionTest, EveryStepWorksWithTheFiguresOfTheProductsRules) {
  // What the machine held before is given back afterwards.
  const ProductKey product = ProductKeys().front();
  ASSERT_EQ(WriteRegistry(product.root, product.path, "Language", int32_t{2}, false), 0);

  UserSession session(options_);
  EXPECT_TRUE(session.Run());
  EXPECT_EQ(session.FailedStep(), "");
  std::vector<std::string> names;
  for (const StepResult& s : session.steps()) {
    names.push_back(s.name);
    EXPECT_EQ(s.state, StepState::Worked) << s.name << ": " << s.summary;
  }
  EXPECT_EQ(names, (std::vector<std::string>{"Install", "Fly", "Serve", "Configure", "FSX", "Remove"}));
  EXPECT_EQ(ReadRegistry(product.root, product.path, "Language"), RegistryValue(int32_t{2}));
  const SessionFigures& f = session.figures();

  // The pushback, against the tow program.
  const double h0 = HeadingDegrees(f.parked.attitude.heading);
  const Point afterStraight = Along(h0 + 180, kStraightBack);
  const Point pivot = Plus(afterStraight, Along(h0 + 90, kPivotDistance));  // turning left: the pivot is right
  ASSERT_FALSE(f.tow.empty());
  int16_t last = 1;
  for (const TowSample& s : f.tow) {
    SCOPED_TRACE(s.seconds);
    const Point at = Relative(f.parked.position, s.pose.position);
    EXPECT_TRUE(s.status == last || (last == 1 && s.status == 2) || (last > 0 && s.status == -1)) << s.status;
    last = s.status;
    if (s.status == 1) {
      double right = 0, ahead = 0;
      InAircraftAxes({at.north, at.east, 0}, h0, right, ahead);
      EXPECT_NEAR(HeadingDegrees(s.pose.attitude.heading), h0, 1e-6);
      EXPECT_NEAR(right, 0, 0.01);
      EXPECT_LE(ahead, 0.001);
      EXPECT_GE(ahead, -kStraightBack - 0.001);
    } else if (s.status == 2) {
      EXPECT_NEAR(Distance(at, pivot), kPivotDistance, kPlaceTolerance);
    }
  }
  EXPECT_EQ(last, -1);
  const TowSample& end = f.tow.back();
  const double hEnd = HeadingDegrees(end.pose.attitude.heading);
  EXPECT_NEAR(hEnd, kTargetHeading, kHeadingTolerance);
  const Point expectedEnd = Plus(pivot, Along(kTargetHeading - 90, kPivotDistance));
  const Point actualEnd = Relative(f.parked.position, end.pose.position);
  EXPECT_LT(Distance(actualEnd, expectedEnd), kPlaceTolerance)
      << actualEnd.north << ", " << actualEnd.east << " against " << expectedEnd.north << ", " << expectedEnd.east;

  // The stairs at Door1, at the stand and after the door editor moved the door 10 fine steps.
  for (const auto& [aircraft, door, stairs] :
       {std::tuple{f.parked, f.door1, f.stairs}, std::tuple{f.movedAt, f.movedDoor1, f.movedStairs}}) {
    const Offset want = DoorOffset(door, HeadingDegrees(aircraft.attitude.heading));
    const Offset got = OffsetBetween(aircraft.position, stairs);
    EXPECT_NEAR(got.north, want.north, 0.02);
    EXPECT_NEAR(got.east, want.east, 0.02);
    EXPECT_NEAR(got.up, want.up, 0.02);
  }
  EXPECT_NEAR(f.movedDoor1[0], f.door1[0] - 0.5f, 1e-4);
  EXPECT_EQ(f.movedDoor1[1], f.door1[1]);
  ASSERT_EQ(f.profileLine.rfind("Door1=", 0), 0u) << f.profileLine;
  EXPECT_NEAR(std::strtod(f.profileLine.c_str() + 6, nullptr), f.movedDoor1[0], 1e-4);

  // FSX: the package's scripts in order, its menu item, the module's display object.
  ASSERT_EQ(f.fsxSettings.size(), 3u);
  for (size_t i = 0; i < 3; ++i)
    EXPECT_NE(f.fsxSettings[i].find(std::string("RGWSample.CFG [Sample] ") + (i == 0 ? "Started" : i == 1 ? "Chosen" : "Stopped") + "=1"),
              std::string::npos)
        << f.fsxSettings[i];
  EXPECT_TRUE(std::any_of(f.fsxMenu.begin(), f.fsxMenu.end(),
                          [](const std::string& m) { return m.rfind("'RGW Sample Services'", 0) == 0; }));
  EXPECT_GE(f.fsxDraws, 20u);

  // What the product leaves outside its folder by design; nothing of Tarvolen\RGW.
  for (const char* left : {"added MODULES\\NeskCore2004.DLL", "added MODULES\\NeskChor.DLL",
                           "added Neskora\\BIN\\NeskNet.DLL", "changed SCENERY.CFG"})
    EXPECT_NE(std::find(f.leftOver.begin(), f.leftOver.end(), left), f.leftOver.end()) << left;
  for (const std::string& l : f.leftOver) {
    EXPECT_EQ(l.find("Tarvolen\\RGW"), std::string::npos) << l;
    EXPECT_EQ(l.rfind("removed ", 0), std::string::npos) << l;
  }
}

// rgw_demo.exe with an image from which the FS2004 scene module is missing: the manager cannot
// install it, the session says which step failed and why, skips what needs it, and exits 1.
TEST_F(SessionTest, AModuleTheManagerCannotInstallFailsTheInstallStepByName) {
  const std::string image = folder_ + "\\image";
  int files = 0;
  std::string error;
  ASSERT_TRUE(CopyTree(options_.buildDir + "\\dist\\Tarvolen\\RGW", image, files, error)) << error;
  ASSERT_TRUE(DeleteFileA((image + "\\DLLS\\FS9\\NeskChor.DLL").c_str()));

  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE read = nullptr, write = nullptr;
  ASSERT_TRUE(CreatePipe(&read, &write, &inherit, 0));
  SetHandleInformation(read, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOA si{};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdOutput = si.hStdError = write;
  si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  std::string command = "\"" + options_.buildDir + "\\bin\\rgw_demo.exe\" --folder \"" + options_.folder +
                        "\" --image \"" + image + "\"";
  PROCESS_INFORMATION pi{};
  ASSERT_TRUE(CreateProcessA(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi));
  CloseHandle(write);
  std::thread reader([&] {
    char buffer[4096];
    DWORD n = 0;
    while (ReadFile(read, buffer, sizeof buffer, &n, nullptr) && n > 0) transcript_.append(buffer, n);
  });
  const bool ended = WaitForSingleObject(pi.hProcess, 300000) == WAIT_OBJECT_0;
  if (!ended) TerminateProcess(pi.hProcess, 99);
  reader.join();
  DWORD code = 0;
  GetExitCodeProcess(pi.hProcess, &code);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  CloseHandle(read);

  ASSERT_TRUE(ended);
  EXPECT_EQ(code, 1u);
  EXPECT_NE(transcript_.find("[FAIL] Install: RGWHelp did not install MODULES\\NeskChor.DLL"), std::string::npos);
  for (const char* skipped : {"[skip] Fly: needs Install", "[skip] Serve: needs Fly", "[skip] Configure: needs Fly"})
    EXPECT_NE(transcript_.find(skipped), std::string::npos) << skipped;
  EXPECT_NE(transcript_.find("\nrgw demo: step Install failed"), std::string::npos);
  EXPECT_EQ(transcript_.find("all 6 steps worked"), std::string::npos);
}

}  // namespace
}  // namespace rgw::demo
