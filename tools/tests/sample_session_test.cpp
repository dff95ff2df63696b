// End to end over both transports, with the real modules: the sample session in a temporary
// simulator folder - fs2004sim.exe with NeskCore, NeskChor and NeskNET on the sample airport,
// and this program as the desktop client through the tools' request layer and NeskCli, on
// the window link and over TCP on a free port - and what the session reports when a piece
// of the road is missing.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "private_desktop.h"
#include "sample_session.h"

namespace rgw::demo {
namespace {

class SampleSessionTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(test::UsePrivateDesktop());
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    folder_ = std::string(temp) + "rgw-session-" + std::to_string(GetCurrentProcessId()) + "-" +
              testing::UnitTest::GetInstance()->current_test_info()->name();
    options_.sources.buildDir = SampleSources::BuildDirOfProgram();
    options_.sources.testdataDir = SampleSources::Native(RGW_TESTDATA_DIR);
    options_.folder = folder_ + "\\FS9";
    options_.print = [this](const std::string& line) { transcript_ += line + "\n"; };
  }
  void TearDown() override {
    if (HasFailure()) std::printf("%s", transcript_.c_str());
    RemoveFolder(folder_);
  }
  std::string folder_;
  SessionOptions options_;
  std::string transcript_;
};

TEST_F(SampleSessionTest, EveryStepWorksOnBothTransports) {
  SampleSession session(options_);
  EXPECT_TRUE(session.Run());
  // The road's steps, each on both links.
  for (const char* step : {"link", "simulator version", "aircraft folder", "aircraft title",
                           "door points", "DoorGeometry write", "scenery saw the write",
                           "link closed"}) {
    EXPECT_TRUE(session.Worked(std::string(step) + " (window link)")) << step;
    EXPECT_TRUE(session.Worked(std::string(step) + " (TCP)")) << step;
  }
  for (const char* step : {"sample folder", "simulator started", "sample airport", "loaded",
                           "clean shutdown"})
    EXPECT_TRUE(session.Worked(step)) << step;
  EXPECT_EQ(session.failures(), 0);
  EXPECT_NE(transcript_.find("SystemVars word at 74 is 0x0901 (FS2004)"), std::string::npos);
  EXPECT_NE(transcript_.find("Door1 (-4, 15.5, 2.5, 5)"), std::string::npos);
  EXPECT_NE(transcript_.find("Door1 (-4, 16, 2.5, 5)"), std::string::npos);
}

// A piece that is not there fails its step by name, says what is missing and skips the rest.
TEST_F(SampleSessionTest, AMissingPieceFailsItsStepByNameAndStopsThere) {
  options_.sources.testdataDir = folder_ + "\\no-testdata";
  SampleSession session(options_);
  EXPECT_FALSE(session.Run());
  ASSERT_EQ(session.steps().size(), 1u);
  EXPECT_EQ(session.steps()[0].name, "sample folder");
  EXPECT_FALSE(session.steps()[0].ok);
  EXPECT_NE(session.steps()[0].detail.find("not built yet: " + folder_ +
                                           "\\no-testdata\\geometry\\tool-written\\choreo.cfg"),
            std::string::npos)
      << session.steps()[0].detail;
  EXPECT_NE(transcript_.find("[skip] everything else"), std::string::npos);
}

}  // namespace
}  // namespace rgw::demo
