// The running-process tests against real processes: the probe helper copied under the names
// of the simulator and of the manager.
#include "common/process_functions.h"

#include <windows.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "temp_folder.h"

namespace rgw {
namespace {

std::string Probe() { return test::TestProgramFolder() + "\\..\\bin\\common_probe.exe"; }

// One copy of the probe, running from the given path until the object is destroyed.
class RunningCopy {
 public:
  explicit RunningCopy(const std::string& exe) {
    static int serial = 0;
    std::string tag = "rgwprobe" + std::to_string(GetCurrentProcessId()) + "_" + std::to_string(serial++);
    ready_ = CreateEventA(nullptr, TRUE, FALSE, (tag + "r").c_str());
    quit_ = CreateEventA(nullptr, TRUE, FALSE, (tag + "q").c_str());
    std::string cmd = "\"" + exe + "\" wait " + tag + "r " + tag + "q";
    STARTUPINFOA si{};
    si.cb = sizeof si;
    started_ = CreateProcessA(exe.c_str(), cmd.data(), nullptr, nullptr, FALSE, 0, nullptr,
                              nullptr, &si, &pi_) != 0;
    if (started_) {
      HANDLE both[] = {ready_, pi_.hProcess};
      // The probe sets ready once it runs; it ends early only on failure.
      started_ = WaitForMultipleObjects(2, both, FALSE, 60000) == WAIT_OBJECT_0;
    }
  }
  ~RunningCopy() { Stop(); CloseHandle(ready_); CloseHandle(quit_); }
  void Stop() {
    if (pi_.hProcess) {
      SetEvent(quit_);
      WaitForSingleObject(pi_.hProcess, 60000);
      CloseHandle(pi_.hProcess);
      CloseHandle(pi_.hThread);
      pi_.hProcess = nullptr;
    }
  }
  bool started() const { return started_; }

 private:
  HANDLE ready_, quit_;
  PROCESS_INFORMATION pi_{};
  bool started_ = false;
};

std::string CopyProbe(const test::TempFolder& t, const std::string& relative) {
  std::string target = t / relative;
  CreateDirectoryA(target.substr(0, target.rfind('\\')).c_str(), nullptr);
  EXPECT_TRUE(CopyFileA(Probe().c_str(), target.c_str(), FALSE)) << target;
  return target;
}

TEST(IsProcessRunning, SeesTheSimulatorWhileItRuns) {
  test::TempFolder t;
  std::string exe = CopyProbe(t, "Sim\\fsx.exe");
  EXPECT_FALSE(IsProcessRunning("FSX"));
  {
    RunningCopy fsx(exe);
    ASSERT_TRUE(fsx.started());
    EXPECT_TRUE(IsProcessRunning("FSX"));
    EXPECT_TRUE(IsProcessRunning("fsx"));
    EXPECT_FALSE(IsProcessRunning("FS9"));
    EXPECT_FALSE(IsProcessRunning("SX"));  // the name must follow a backslash
    fsx.Stop();
    EXPECT_FALSE(IsProcessRunning("FSX"));
  }
}

TEST(ManagerRunningTwice, CountsCopiesFromOtherFolders) {
  test::TempFolder t;
  std::string first = CopyProbe(t, "A\\RGWHelp.exe");
  std::string second = CopyProbe(t, "B\\rgwhelp.EXE");
  EXPECT_FALSE(ManagerRunningTwice());
  RunningCopy one(first);
  ASSERT_TRUE(one.started());
  EXPECT_FALSE(ManagerRunningTwice());
  RunningCopy two(second);
  ASSERT_TRUE(two.started());
  EXPECT_TRUE(ManagerRunningTwice());
  EXPECT_EQ(CountProcessesWithPath("\\RGWHELP.EXE"), 2);
}

}  // namespace
}  // namespace rgw
