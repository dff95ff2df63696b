// The user session's run: the steps in order, what each needs, the report, and the machine
// given back as it was found.
#include "user_session.h"

#include <windows.h>

#include <cstdio>
#include <sstream>

#include "sample_folder.h"
#include "session_context.h"

namespace rgw::demo {

// The text is cut at 2047 characters, because vsnprintf stops at the buffer's size and keeps the
// last place for the null.
std::string Format(const char* format, ...) {
  char text[2048];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  return text;
}

std::string Joined(const std::vector<std::string>& parts, const std::string& separator) {
  std::string out;
  for (const std::string& p : parts) out += (out.empty() ? "" : separator) + p;
  return out;
}

// Keeps the lines that start with kind and a space, and returns them without that prefix: for kind
// "tow", "tow 3 5" gives "3 5" while "tower 3" is passed over.
std::vector<std::string> TraceLines(const std::string& trace, const std::string& kind) {
  std::vector<std::string> lines;
  std::istringstream in(trace);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.rfind(kind + " ", 0) == 0) lines.push_back(line.substr(kind.size() + 1));
  }
  return lines;
}

UserSession::Context::Context(UserSessionOptions o)
    : options(std::move(o)),
      simDesktop("sim"),
      remoteDesktop("remote"),
      screens(options.screens) {
  if (options.image.empty()) options.image = options.buildDir + "\\dist\\Tarvolen\\RGW";
}

void UserSession::Context::Say(const std::string& line) const {
  if (options.print) options.print("    " + line);
}

std::string UserSession::Context::Trace() const { return ReadFileText(simTrace); }

// Asks first and kills last. The window search has to run on a thread of the simulator's desktop,
// hence RunOn, which waits, so asked is set before it is read. When no window was found, Wait is
// not called; then, as after 60 seconds without an end, the process is killed and the result is
// false.
bool UserSession::Context::CloseSimulator(DWORD* exitCode) {
  if (watch) watch->Close();
  bool asked = false;
  simDesktop.RunOn([&] { asked = simulator.RequestClose(); });
  const bool ended = asked && simulator.Wait(60000, exitCode);
  if (!ended) simulator.Kill();
  watch.reset();
  return ended;
}

UserSession::UserSession(UserSessionOptions options)
    : context_(std::make_unique<Context>(std::move(options))) {}

UserSession::~UserSession() = default;

const std::vector<StepResult>& UserSession::steps() const { return context_->steps; }
const SessionFigures& UserSession::figures() const { return context_->figures; }

std::string UserSession::FailedStep() const {
  for (const StepResult& s : context_->steps)
    if (s.state == StepState::Failed) return s.name;
  return "";
}

bool UserSession::Run() {
  Context& c = *context_;
  c.steps.clear();
  auto print = [&](const std::string& line) {
    if (c.options.print) c.options.print(line);
  };
  // A port of 0 in the options asks for a free one; if that gives 0 too, the run ends below before
  // any key is touched.
  c.port = c.options.port ? c.options.port : FreeLoopbackPort();
  MakeFolders(c.options.folder);
  print("rgw demo: the product as a user meets it, in " + c.options.folder);
  if (!c.simDesktop.ok() || !c.remoteDesktop.ok() || c.port == 0) {
    c.steps.push_back({"Install", StepState::Failed,
                       c.port == 0 ? "no free loopback port" : "the session's desktops could not be made"});
    print("  [FAIL] Install: " + c.steps.back().summary);
    return false;
  }

  // A machine without the product: what earlier runs left in its keys is put aside.
  std::vector<SavedKey> saved;
  std::vector<ProductKey> keys = ProductKeys();
  keys.push_back(RemoteToolKey());
  for (const ProductKey& k : keys) {
    // Each key is saved before it is removed. An early return between here and the RestoreKey loop
    // would leave the keys unrestored.
    saved.push_back(SaveKey(k.root, k.path));
    RemoveKey(k.root, k.path);
  }

  struct Plan {
    const char* name;
    StepOutcome (*run)(Context&);
    std::vector<const char*> needs;
  };
  const Plan plan[] = {
      {"Install", &InstallStep, {}},
      {"Fly", &FlyStep, {"Install"}},
      {"Serve", &ServeStep, {"Fly"}},
      {"Configure", &ConfigureStep, {"Fly"}},
      {"FSX", &FsxStep, {}},
      {"Remove", &RemoveStep, {}},
  };
  int number = 0;
  for (const Plan& p : plan) {
    ++number;
    std::string missing;
    // A skipped need counts like a failed one, so skips pass along: when Install fails, Fly is
    // skipped, then Serve and Configure for want of Fly, while FSX still runs.
    for (const char* need : p.needs)
      for (const StepResult& s : c.steps)
        if (s.name == need && s.state != StepState::Worked) missing = need;
    // Remove hangs on imageLaid and not on Install's result, so an Install that failed after
    // laying the image still gets its removal.
    if (std::string(p.name) == "Remove" && !c.imageLaid) missing = "Install";
    if (!missing.empty()) {
      c.steps.push_back({p.name, StepState::Skipped, "needs " + missing});
      print(Format("%d %s", number, p.name));
      print("  [skip] " + std::string(p.name) + ": needs " + missing);
      continue;
    }
    print(Format("%d %s", number, p.name));
    StepOutcome outcome;
    // A std::exception becomes a failed step, so the later steps and the restoring of the keys
    // still take place.
    try {
      outcome = p.run(c);
    } catch (const std::exception& e) {
      outcome = Failed(std::string("the session broke off: ") + e.what());
    }
    c.steps.push_back({p.name, outcome.ok ? StepState::Worked : StepState::Failed, outcome.summary});
    print(std::string(outcome.ok ? "  [ok]   " : "  [FAIL] ") + p.name + ": " + outcome.summary);
  }

  // Whatever a failed step left running or written goes; the machine gets its keys back.
  if (c.simulator.Running()) {
    // The exit code is not looked at here; what counts is that the simulator is closed or killed
    // before the keys go back.
    DWORD code = 0;
    c.CloseSimulator(&code);
  }
  for (const SavedKey& k : saved) RestoreKey(k);
  for (const std::string& file : c.screens.saved()) print("    picture: " + file);

  const std::string failed = FailedStep();
  if (failed.empty()) {
    print(Format("rgw demo: all %u steps worked", static_cast<unsigned>(c.steps.size())));
    return true;
  }
  // If only Fly fails, the closing line reads "step Fly failed (Fly failed, Serve skipped,
  // Configure skipped)".
  std::vector<std::string> notDone;
  for (const StepResult& s : c.steps)
    if (s.state != StepState::Worked) notDone.push_back(s.name + (s.state == StepState::Failed ? " failed" : " skipped"));
  print("rgw demo: step " + failed + " failed (" + Joined(notDone) + ")");
  return false;
}

}  // namespace rgw::demo
