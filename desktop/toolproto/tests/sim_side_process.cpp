// The double's process, started and stopped per test.
#include "sim_side_process.h"

#include <atomic>
#include <fstream>
#include <sstream>

#include "private_desktop.h"

namespace rgw::toolproto::test {
namespace {

// Runs the double as a child process: the constructor creates two named events, passes their names
// and the file paths on the command line, and waits until the double is ready or has ended. The
// destructor signals the stop event and ends the process by force if it does not leave in time.
// The log is read back from the file on each call.
std::string Quote(const std::string& w) { return "\"" + w + "\""; }

std::string DesktopName() {
  char name[256] = {};
  DWORD needed = 0;
  GetUserObjectInformationA(GetThreadDesktop(GetCurrentThreadId()), UOI_NAME, name, sizeof name - 1, &needed);
  return name;
}

}  // namespace

SimSideProcess::SimSideProcess(std::vector<std::string> words, bool tcp) {
  // The process id and this counter keep event names distinct between test programs and between
  // doubles within one.
  static std::atomic<int> serial{0};
  const std::string base = "rgw-simside-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(serial++);
  // Both events must exist before the process starts, since the double only opens them by name.
  ready_ = CreateEventA(nullptr, TRUE, FALSE, (base + "-ready").c_str());
  stop_ = CreateEventA(nullptr, TRUE, FALSE, (base + "-stop").c_str());
  if (!rgw::test::UsePrivateDesktop()) return;
  std::string line = Quote(SIM_SIDE_PATH) + " --ready " + base + "-ready --stop " + base + "-stop --log " +
                     Quote(folder_ / "log.txt");
  if (tcp) line += " --port-file " + Quote(folder_ / "port.txt");
  for (const auto& w : words) line += " " + Quote(w);
  std::string desktop = DesktopName();
  STARTUPINFOA si{};
  si.cb = sizeof si;
  si.lpDesktop = desktop.data();
  if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &process_))
    return;
  HANDLE both[2] = {ready_, process_.hProcess};
  // If the double exits early, its process handle ends the wait with another result and ok_ stays
  // false.
  if (WaitForMultipleObjects(2, both, FALSE, 30000) != WAIT_OBJECT_0) return;
  if (tcp) {
    // The port file is complete by now: the double closes it before setting the ready event.
    std::ifstream f(folder_ / "port.txt");
    unsigned port = 0;
    if (!(f >> port) || port == 0) return;
    port_ = static_cast<uint16_t>(port);
  }
  ok_ = true;
}

SimSideProcess::~SimSideProcess() {
  if (process_.hProcess) {
    SetEvent(stop_);
    if (WaitForSingleObject(process_.hProcess, 10000) != WAIT_OBJECT_0) TerminateProcess(process_.hProcess, 1);
    CloseHandle(process_.hProcess);
    CloseHandle(process_.hThread);
  }
  if (ready_) CloseHandle(ready_);
  if (stop_) CloseHandle(stop_);
}

std::vector<Received> SimSideProcess::Log() const {
  std::vector<Received> out;
  std::ifstream f(folder_ / "log.txt");
  std::string line;
  while (std::getline(f, line)) {
    std::istringstream in(line);
    Received r{};
    std::string hex;
    in >> r.transport >> hex;
    // Two hex digits make one byte, so "0a01" gives 10 and 1; a single digit left at the end is
    // ignored.
    for (size_t i = 0; i + 1 < hex.size(); i += 2) r.bytes.push_back(static_cast<uint8_t>(std::stoul(hex.substr(i, 2), nullptr, 16)));
    out.push_back(std::move(r));
  }
  return out;
}

std::vector<Bytes> SimSideProcess::DataRequests() const {
  std::vector<Bytes> out;
  // The channel is the upper half of the little-endian header word, so channel 1 shows as bytes 1
  // and 0 at positions 2 and 3.
  for (auto& r : Log())
    if (r.bytes.size() >= 4 && r.bytes[2] == 1 && r.bytes[3] == 0) out.push_back(r.bytes);
  return out;
}

}  // namespace rgw::toolproto::test
