// The sample session's steps.
#include "sample_session.h"

#include <windows.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <map>
#include <sstream>

#include "link/door_geometry.h"
#include "net_functions.h"
#include "sim_process.h"

namespace rgw::demo {
namespace {

using toolproto::NetFunctions;

// Takes one simulator process from an empty folder to its shutdown and judges each stage by what
// can be seen from outside: trace lines, loaded modules, link replies and the exit code. Run lays
// out the folder, starts the simulator, waits for the scenery, calls LinkSteps once for each
// transport and then closes the simulator. Step collects the outcomes in steps_, whose failures
// decide Run's result. Without a folder or a simulator Run stops at once; later failures are
// recorded and the session still goes on to the shutdown. folder_ carries the paths, port and
// expected aircraft names between the stages.
constexpr int32_t kSeenKey0 = 0x44454D4F;  // DemoSeen, the sample airport's own block
constexpr int32_t kCommandKey0 = 0x40000;  // ServiceCommand
constexpr int16_t kEditDoor1 = 0x1001;     // show Door1 in edit mode
constexpr uint16_t kFsVersionOffset = 74;
constexpr uint16_t kFs2004Version = 0x901;
constexpr DWORD kStartLimitMs = 60000;     // a first Wine start of the simulator can be slow
constexpr DWORD kSeenLimitMs = 10000;      // the scenery runs every few ticks

std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Text beyond 1023 characters is cut off, with the NUL still in place.
std::string Format(const char* format, ...) {
  char text[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  return text;
}

// The lines "kind text" of the simulator's trace that start with `kind `.
std::vector<std::string> TraceLines(const std::string& trace, const std::string& kind) {
  std::vector<std::string> lines;
  std::istringstream in(trace);
  // The search from position 0 tests for a prefix, and the added space makes the whole first word
  // match. For kind "init", "init A.DLL" gives "A.DLL", while "deinit A.DLL" is passed over.
  for (std::string line; std::getline(in, line);)
    if (line.rfind(kind + " ", 0) == 0) lines.push_back(line.substr(kind.size() + 1));
  return lines;
}

// Compares without regard to case, for file names and paths, which Windows may report in another
// case than ours. The invariant locale keeps the result the same under any user setting.
bool SameText(const std::string& a, const std::string& b) {
  return a.size() == b.size() && CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, a.data(),
                                                static_cast<int>(a.size()), b.data(),
                                                static_cast<int>(b.size())) == CSTR_EQUAL;
}

// The door points the sample aircraft's choreo.cfg holds, from the fixture beside it.
struct ExpectedPoint { const char* key; const float* values; int count; uint16_t bit; };

// Three values 1, 2.5 and 0 give "(1, 2.5, 0)"; only the first goes without a comma.
std::string PointText(const float* v, int count) {
  std::string t = "(";
  for (int i = 0; i < count; ++i) t += Format(i ? ", %g" : "%g", v[i]);
  return t + ")";
}

// Compares the block's head with expected-points.txt; empty when all agree, else what differs.
std::string CompareDoorPoints(const DoorGeometry& g, const std::string& expectedText,
                              std::string& summary) {
  std::map<std::string, std::string> expected;
  std::istringstream lines(expectedText);
  for (std::string line; std::getline(lines, line);) {
    // getline splits at "\n" only. A "\r" left on the line would turn "absent" into a word that no
    // longer matches below.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const size_t eq = line.find('=');
    if (eq != std::string::npos) expected[line.substr(0, eq)] = line.substr(eq + 1);
  }
  // An unreadable file gives no entries. This check reports that cause instead of a list of
  // differences against empty strings.
  if (expected.empty()) return "the expected points could not be read";
  // Each row ties a key of the text file to its floats in the block, their number and its presence
  // bit in the mask; a new point needs all four.
  const ExpectedPoint points[] = {{"Door1", g.door1, 4, 0x01}, {"Door2", g.door2, 3, 0x02},
                                  {"Door3", g.door3, 3, 0x04}, {"Door4", g.door4, 4, 0x08},
                                  {"Front", g.front, 3, 0x10}, {"Rear", g.rear, 3, 0x20},
                                  {"NoseGear", &g.noseGear, 1, 0x40}};
  std::string problems;
  // The length is given because the four characters need not end in a NUL.
  const std::string type(g.type, 4);
  if (type != expected["Type"]) problems += " type " + type + " (want " + expected["Type"] + ")";
  summary = "type " + type;
  for (const ExpectedPoint& p : points) {
    const std::string& want = expected[p.key];
    const bool present = (g.mask & p.bit) != 0;
    // An absent point needs only its mask bit clear; its floats are not compared.
    if (want == "absent") {
      if (present) problems += std::string(" ") + p.key + " present (want absent)";
      summary += std::string(", ") + p.key + " absent";
      continue;
    }
    summary += std::string(", ") + p.key + " " + PointText(p.values, p.count);
    if (!present) problems += std::string(" ") + p.key + " absent";
    std::istringstream values(want);
    int i = 0;
    // The index is tested before the array is read: a fifth value for Door1, which has 4, is
    // reported as "value 4" without touching values[4]. The comparison is exact, so the text must
    // convert to the very same float. Every value must be a number, because std::stof throws
    // otherwise.
    for (std::string v; std::getline(values, v, ','); ++i)
      if (i >= p.count || p.values[i] != std::stof(v))
        problems += std::string(" ") + p.key + Format(" value %d", i);
  }
  return problems;
}

}  // namespace

// Hands ok back, so that a caller can record the outcome and branch on it in one expression.
bool SampleSession::Step(const std::string& name, bool ok, const std::string& detail) {
  steps_.push_back({name, ok, detail});
  Say(std::string(ok ? "  [ok]   " : "  [FAIL] ") + name + ": " + detail);
  return ok;
}

// A skipped step is only printed. It does not enter steps_, so it counts neither as a failure nor
// in the total.
void SampleSession::Skip(const std::string& what) { Say("  [skip] " + what); }

void SampleSession::Say(const std::string& line) const {
  // Calling an empty std::function would throw, so a session without a print option runs silently.
  if (options_.print) options_.print(line);
}

// The first step of that name decides. A name that was never recorded, such as a skipped step,
// gives false.
bool SampleSession::Worked(const std::string& name) const {
  for (const auto& s : steps_)
    if (s.name == name) return s.ok;
  return false;
}

int SampleSession::failures() const {
  int n = 0;
  for (const auto& s : steps_) n += s.ok ? 0 : 1;
  return n;
}

// An empty address asks for the window link, any other for TCP with the folder's port. Each
// transport gets its own doorY, so that a value seen in the scenery's copy can be told from the
// one the other transport wrote.
void SampleSession::LinkSteps(const std::string& transport, const std::string& address,
                              float doorY) {
  const std::string t = " (" + transport + ")";
  NetFunctions net(toolproto::ConfigToolProfile);
  const bool tcp = !address.empty();
  const std::string port = tcp ? std::to_string(folder_.port) : "";
  bool linked = false;
  // The simulator's side may not be ready at once, so connecting is tried again until it works or
  // the limit passes; linked keeps the result of the last try.
  WaitFor([&] { return (linked = net.OpenLink(address, port)); }, kStartLimitMs);
  const int16_t want = tcp ? toolproto::TcpLink : toolproto::WindowLink;
  // Being connected is not enough: the link must be of the kind asked for. A TCP client that came
  // upon the core window would otherwise pass while testing the wrong transport.
  if (!Step("link" + t, linked && net.LinkState() == want,
            linked ? (tcp ? "connected to NeskNET's server at " + address + ":" + port
                          : std::string("connected to the core window NeskCoreFS"))
                   : "NeskCli could not connect (" +
                         std::string(net.Library().Loaded() ? "no answer from the simulator"
                                                            : "NeskCli.dll did not load") + ")")) {
    Skip("the steps on this link");
    return;
  }

  // The simulator version word of SystemVars (no attachment needed).
  const bool read = net.ReadBlock(0, kFsVersionOffset, 2, 0, 0, 0) && net.ReplyData().size() == 2;
  uint16_t version = 0;
  // Copied only when exactly two bytes came back; otherwise version stays 0 and read is already
  // false.
  if (read) std::memcpy(&version, net.ReplyData().data(), 2);
  Step("simulator version" + t, read && version == kFs2004Version,
       read ? Format("SystemVars word at %u is 0x%04X%s", kFsVersionOffset, version,
                     version == kFs2004Version ? " (FS2004)" : " (want 0x0901, FS2004)")
            : "no data reply to the read of SystemVars (is the data channel open?)");

  const bool gotFolder = net.RequestText(1);
  const std::string folder = gotFolder ? net.ReplyText() : "";
  // The folder is compared without case because it is a path, whereas the title below must match
  // exactly.
  Step("aircraft folder" + t, gotFolder && SameText(folder, folder_.aircraftFolder),
       gotFolder ? "\"" + folder + "\"" + (SameText(folder, folder_.aircraftFolder) ? "" : " (want \"" +
                                                 folder_.aircraftFolder + "\")")
                 : "no text reply");
  const bool gotTitle = net.RequestText(2);
  const std::string title = gotTitle ? net.ReplyText() : "";
  Step("aircraft title" + t, gotTitle && title == folder_.aircraftTitle,
       gotTitle ? "\"" + title + "\"" : "no text reply");

  DoorGeometry geometry = {};
  const bool gotDoors =
      net.ReadBlock(1, 0, kDoorGeometrySize, -1, 0, 0) && net.ReplyData().size() == kDoorGeometrySize;
  if (gotDoors) std::memcpy(&geometry, net.ReplyData().data(), kDoorGeometrySize);
  std::string summary;
  // CompareDoorPoints also fills summary, so it has to run before the Step below builds its text
  // from it.
  const std::string problems =
      gotDoors ? CompareDoorPoints(geometry,
                                   ReadFileText(options_.sources.testdataDir +
                                           "\\geometry\\tool-written\\expected-points.txt"),
                                   summary)
               : "no data reply to the read of DoorProfile";
  Step("door points" + t, gotDoors && problems.empty(),
       gotDoors ? summary + (problems.empty() ? "" : "; differs from choreo.cfg:" + problems)
                : problems);
  // The write sends the whole block back with one float changed. Without a good read, the zeros in
  // geometry would overwrite all the other door data.
  if (!gotDoors) {
    Skip("the DoorGeometry write on this link");
  } else {
    // The change goes into a copy, because geometry is needed unchanged for putting the points
    // back at the end.
    DoorGeometry written = geometry;
    written.door1[1] = doorY;
    // WriteBlock is given only a size, so the data must already lie in the send buffer, behind the
    // space kept for the head.
    std::memcpy(net.TxBuffer().data() + NetFunctions::WriteHeadSize, &written, kDoorGeometrySize);
    // Two things must hold: the exchange itself worked, and the simulator's answer was 0.
    // ReplyResult is read before the next call brings a new reply.
    const bool wrote = net.WriteBlock(0, kDoorGeometrySize, -1, 0, 0) && net.ReplyResult() == 0;
    net.PlaceWord(kEditDoor1);
    const bool commanded = net.WriteBlock(6, 2, kCommandKey0, 1, 0) && net.ReplyResult() == 0;
    Step("DoorGeometry write" + t, wrote && commanded,
         Format("Door1 y %g -> %g into DoorProfile: %s; edit-mode word 0x%04X into ServiceCommand: %s",
                geometry.door1[1], doorY, wrote ? "done" : "refused", kEditDoor1,
                commanded ? "done" : "refused"));
    // What the scenery copied into its own block on its next run.
    float seenDoor[4] = {};
    int16_t seenCommand = 0;
    const DWORD start = GetTickCount();
    // After a refused write the && ends here at once, instead of polling for ten seconds for
    // something that cannot come.
    const bool seen = wrote && commanded && WaitFor([&] {
      // 18 bytes are the four floats of Door1 (16) and the command word (2). They come from the
      // scenery's own block, so a match shows that the scenery ran and read the new values, not
      // merely that the write was stored.
      if (!net.ReadBlock(1, 0, 18, kSeenKey0, 1, 0) || net.ReplyData().size() != 18) return false;
      std::memcpy(seenDoor, net.ReplyData().data(), 16);
      std::memcpy(&seenCommand, net.ReplyData().data() + 16, 2);
      // Both must match in the same read. The floats are compared as bytes, which works because
      // they should be an unchanged copy.
      return std::memcmp(seenDoor, written.door1, 16) == 0 && seenCommand == kEditDoor1;
    }, kSeenLimitMs);
    Step("scenery saw the write" + t, seen,
         seen ? Format("the sample airport's copy DemoSeen holds Door1 %s and command 0x%04X, "
                       "%lu ms after the write",
                       PointText(seenDoor, 4).c_str(), static_cast<uint16_t>(seenCommand),
                       GetTickCount() - start)
              : Format("DemoSeen holds Door1 %s and command 0x%04X, not what was written",
                       PointText(seenDoor, 4).c_str(), static_cast<uint16_t>(seenCommand)));
    // As the tool's cancel does: the points as loaded, and edit mode off again.
    std::memcpy(net.TxBuffer().data() + NetFunctions::WriteHeadSize, &geometry, kDoorGeometrySize);
    // The next transport compares the same block with choreo.cfg. Without this write it would find
    // the Door1 y of this one, such as 15.5 from the window link, and report a difference.
    net.WriteBlock(0, kDoorGeometrySize, -1, 0, 0);
    net.PlaceWord(0);
    net.WriteBlock(6, 2, kCommandKey0, 1, 0);
  }
  net.CloseLink();
  // The state is read after the close, so this shows that the client really let go of the link.
  Step("link closed" + t, net.LinkState() == toolproto::NoLink, "Disconnect by the client");
}

bool SampleSession::Run() {
  // A second Run on the same object must not inherit the failures of the first.
  steps_.clear();
  // Port 0 in the options means any free port. If none is found, port stays 0 and the layout below
  // is not tried.
  const int port = options_.port ? options_.port : FreeLoopbackPort();
  std::vector<std::string> missing;
  std::string error;
  Say("Sample simulator folder " + options_.folder);
  const bool laidOut =
      port != 0 && LayOutSampleFolder(options_.sources, options_.folder, port, folder_, missing, error);
  // The causes are tested in the order missing files, write error, no port. The last text
  // describes success, since by then no cause of failure is left.
  if (!Step("sample folder", laidOut,
            !missing.empty() ? "not built yet: " + [&] {
                std::string list;
                for (const auto& m : missing) list += (list.empty() ? "" : ", ") + m;
                return list;
              }()
            : !error.empty() ? error
            : port == 0 ? std::string("no free loopback port")
                        : "Modules: NeskCore2004.DLL, NeskChor.DLL; Neskora\\bin\\NeskNET.DLL; "
                          "NeskCore.CFG with Net/Start=1 on 127.0.0.1:" + std::to_string(port) +
                          "; aircraft \"" + folder_.aircraftTitle + "\" with choreo.cfg; "
                          "sample airport " + folder_.scenario)) {
    Skip("everything else: the sample folder is not there");
    return false;
  }

  // The simulator and its window-link clients on a desktop of the session's own; the TCP
  // client on another one, where no core window is seen (NeskCli takes the window link
  // whenever it finds one).
  SessionDesktop simDesktop("sim"), tcpDesktop("tcp");
  SimProcess sim;
  DWORD startError = 0;
  const std::string program = options_.sources.buildDir + "\\bin\\fs2004sim.exe";
  // The quotes are needed because the paths hold spaces, as "Scenery\RGW Sample" does.
  const std::string arguments = "--sim \"" + folder_.path + "\" --scenario \"" + folder_.scenario +
                                "\" --trace \"" + folder_.tracePath + "\"";
  const bool started = simDesktop.ok() && tcpDesktop.ok() &&
                       sim.Start(program, arguments, simDesktop.fullName(), &startError);
  // The desktops are tested first because startError is still 0 when they failed and Start was not
  // called; the last text would then wrongly name a running process.
  if (!Step("simulator started", started,
            !simDesktop.ok() || !tcpDesktop.ok()
                ? std::string("the session's desktops could not be made")
            : startError ? Format("%s could not start (error %lu)", program.c_str(), startError)
                         : Format("fs2004sim.exe, process %lu, on the session's desktop", sim.pid()))) {
    Skip("everything else: no simulator");
    return false;
  }

  // The sample airport's stream has run once the trace says so.
  std::string trace;
  // The wait ends when the stream ran, when a scenario line reports a failure, or when the
  // simulator is gone. True therefore means only that the matter is settled; the success text is
  // looked for afterwards.
  bool ran = WaitFor([&] {
    trace = ReadFileText(folder_.tracePath);
    for (const auto& l : TraceLines(trace, "scenario"))
      if (l.rfind("stream ran", 0) == 0 || l.find("failed") != std::string::npos) return true;
    return !sim.Running();
  }, kStartLimitMs);
  std::string ranText;
  for (const auto& l : TraceLines(trace, "scenario")) ranText += (ranText.empty() ? "" : "; ") + l;
  // Here the whole trace is searched, so the text includes the word "scenario" that TraceLines
  // cuts off.
  ran = ran && trace.find("scenario stream ran") != std::string::npos;
  Step("sample airport", ran,
       ranText.empty() ? (sim.Running() ? "the scenery stream did not run" : "the simulator ended")
                       : ranText);

  // What is loaded in the simulator's process, and what the simulator initialised.
  std::string ours;
  bool core = false, chor = false, net = false;
  for (const auto& m : sim.LoadedModules()) {
    const bool isCore = SameText(m, "NeskCore2004.DLL"), isChor = SameText(m, "NeskChor.DLL"),
               isNet = SameText(m, "NeskNET.DLL");
    // Collected with |= because each module in the list can match at most one of the three names.
    core |= isCore;
    chor |= isChor;
    net |= isNet;
    if (isCore || isChor || isNet) ours += (ours.empty() ? "" : ", ") + m;
  }
  std::string inits;
  for (const auto& l : TraceLines(trace, "init")) inits += (inits.empty() ? "" : ", ") + l;
  // Only the loaded modules decide this step; the init lines are shown for information.
  Step("loaded", core && chor && net,
       "in the simulator's process: " + (ours.empty() ? std::string("none of ours") : ours) +
           "; init in the simulator's trace: " + (inits.empty() ? std::string("none") : inits) +
           (net ? "" : "; NeskNET.DLL is not loaded"));

  if (sim.Running()) {
    Say("Window link (a client on the simulator's desktop):");
    // The empty address selects the window link, which needs the core window on the client's own
    // desktop. The TCP client runs on the other desktop, where that window cannot be found.
    simDesktop.RunOn([&] { LinkSteps("window link", "", 15.5f); });
    Say("TCP link (a client on a desktop without the core window):");
    tcpDesktop.RunOn([&] { LinkSteps("TCP", "127.0.0.1", 16.0f); });
  } else {
    Skip("the link steps: the simulator has ended");
  }

  if (options_.serveSeconds > 0 && sim.Running()) {
    Say(Format("Serving on 127.0.0.1:%d for %d s (NeskNET's TCP server is up for outside clients)",
               folder_.port, options_.serveSeconds));
    // Only this program sleeps; the simulator is a process of its own and goes on answering. The
    // day that rgw_demo allows at most, 86400 s, is 86,400,000 ms and fits in a DWORD.
    Sleep(static_cast<DWORD>(options_.serveSeconds) * 1000);
  }

  // Shutdown: the user closes the simulator while a client is linked; the client gets the
  // closed notice, the modules are deinitialised and the program ends with 0.
  Say("Shutdown:");
  bool notified = false, closed = false;
  simDesktop.RunOn([&] {
    NetFunctions link(toolproto::ConfigToolProfile);
    // The client must be linked before the close is asked for, or there would be nobody to receive
    // the notice.
    const bool linked = link.OpenLink("", "");
    closed = sim.RequestClose();
    // This wait has to come before CloseLink, which itself ends the link: after it, NoLink would
    // no longer prove that the simulator gave notice.
    notified = linked && closed && WaitFor([&] { return link.LinkState() == toolproto::NoLink; },
                                           kStartLimitMs);
    link.CloseLink();
  });
  // Starts at 1, so that a simulator whose end was not seen cannot pass for one that exited with
  // 0.
  DWORD exitCode = 1;
  const bool ended = closed && sim.Wait(kStartLimitMs, &exitCode);
  // Ends a simulator that did not close by itself, so that none is left running after the session.
  if (!ended) sim.Kill();
  // Read again after the process has gone, because the deinit lines are written during the
  // shutdown and the earlier copy lacks them.
  trace = ReadFileText(folder_.tracePath);
  std::string deinits;
  for (const auto& l : TraceLines(trace, "deinit")) deinits += (deinits.empty() ? "" : ", ") + l;
  const bool coreDeinit = deinits.find("NeskCore2004.DLL") != std::string::npos;
  const bool chorDeinit = deinits.find("NeskChor.DLL") != std::string::npos;
  // A clean end needs all of it: the process ended by itself with code 0, the client was told, and
  // both NeskCore and NeskChor were deinitialised.
  Step("clean shutdown", ended && exitCode == 0 && notified && coreDeinit && chorDeinit,
       !closed ? std::string("the simulator's main window was not found")
       : !ended ? std::string("the simulator did not end; it was ended by force")
                : Format("WM_CLOSE to the main window; the linked client got the closed notice: %s; "
                         "deinit: %s; exit code %lu",
                         notified ? "yes" : "no", deinits.empty() ? "none" : deinits.c_str(),
                         exitCode));
  // Error lines of the trace are printed to help find a cause; they do not count as failures.
  for (const auto& e : TraceLines(trace, "error")) Say("  (simulator trace) error " + e);
  return failures() == 0;
}

}  // namespace rgw::demo
