// OpenDocument starts what it is given through the shell, in the program's own folder.
#include "common/open_document.h"

#include <windows.h>
#include <gtest/gtest.h>

#include "temp_folder.h"
#include "wait_until.h"

using namespace std::chrono_literals;

namespace rgw {
namespace {

TEST(OpenDocument, StartsTheDocumentInTheProgramFolder) {
  test::TempFolder t;
  const std::string report = t / "cwd.txt";
  ASSERT_TRUE(SetEnvironmentVariableA("RGW_PROBE_CWD_FILE", report.c_str()));
  OpenDocument(nullptr, test::TestProgramFolder() + "\\..\\bin\\common_probe.exe");
  // The started program reports once it runs; wait for it generously (this is no speed test).
  std::string cwd;
  rgw::test::WaitUntil([&] { return (cwd = test::ReadFileBytes(report)) != "<missing>"; }, 60s, 100ms);
  SetEnvironmentVariableA("RGW_PROBE_CWD_FILE", nullptr);
  EXPECT_STRCASEEQ(cwd.c_str(), ProgramFolder().c_str());
  EXPECT_STRCASEEQ(ProgramFolder().c_str(), test::TestProgramFolder().c_str());

  OpenDocument(nullptr, t / "no such document.rgw");  // errors are ignored: it just returns
}

}  // namespace
}  // namespace rgw
