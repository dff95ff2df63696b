// Remove: RGWDeleter, started from the product folder as a user finds it, deletes the product's
// registry keys and Tarvolen\RGW. Shown: the keys and the folder are gone, the removal changed
// nothing else in the sample folder, and what the product leaves in the simulator folder by
// design (what the manager installed outside its folder, which the removal tool does not take
// back) compared with the folder before the install.
#include <windows.h>

#include "child_process.h"
#include "common/handles.h"
#include "common/text_helpers.h"
#include "desktop_program.h"
#include "session_context.h"

namespace rgw::demo {
namespace {

using forms::driver::Driver;

// What the product leaves outside its folder, and why.
struct LeftByDesign {
  const char* path;    // upper-cased relative path, or a prefix ending in "\" or "*"
  const char* reason;
};
constexpr LeftByDesign kLeftByDesign[] = {
    {"MODULES\\NESKCORE2004.DLL", "installed by RGWHelp"},
    {"MODULES\\NESKCHOR.DLL", "installed by RGWHelp"},
    {"NESKORA", "the module maker's folder, made by RGWHelp"},
    {"NESKORA\\", "the module maker's folder: NeskNET.DLL from RGWHelp, NeskCore.CFG from the user and the core"},
    {"SCENERY.CFG", "the library with the product's area, rewritten by RGWHelp"},
    {"SCENERY-RGW-*", "RGWHelp's backup of the library"},
    {"AIRCRAFT\\B737_800\\CHOREO.CFG", "the aircraft's profile file, from RGWHelp and RGWConfig"},
    {"TARVOLEN", "the maker's folder that held Tarvolen\\RGW"},
};

const char* WhyLeft(const std::string& path) {
  const std::string p = UpperCase(path);
  for (const LeftByDesign& l : kLeftByDesign) {
    const std::string rule = l.path;
    if (rule.back() == '\\' || rule.back() == '*') {
      if (p.rfind(rule.substr(0, rule.size() - (rule.back() == '*' ? 1 : 0)), 0) == 0) return l.reason;
    } else if (p == rule) {
      return l.reason;
    }
  }
  return nullptr;
}

}  // namespace

StepOutcome RemoveStep(UserSession::Context& c) {
  const SampleSimulator& sim = c.sim;
  if (c.simulator.Running()) {
    DWORD code = 0;
    c.CloseSimulator(&code);
  }
  const FolderListing beforeRemoval = ListFolder(sim.folder);

  // As a user finds it, in the product folder: started there, it hands the removal to a copy
  // of itself outside the folder and ends; the copy removes and shows the results.
  DesktopProgram deleter;
  DWORD startError = 0;
  std::string problem, message, registryResult, filesResult, via;
  c.simDesktop.RunOn([&] {
    if (!deleter.Start(sim.product + "\\RGWDeleter.exe", "", sim.product, c.simDesktop, &startError)) return;
    HWND main = nullptr;
    Driver* d = &deleter.drv();
    if (!deleter.WaitFor([&] { return (main = d->FindForm("RGWDeleterV2")) && d->Shown(main); })) {
      problem = "RGWDeleter showed no window";
      return;
    }
    if (!d->Click(d->FindControl(main, "Button1"))) {
      problem = "RGWDeleter's button did not take the click";
      return;
    }
    // Either this program shows its results, or it has ended and its copy does.
    deleter.WaitFor([&] { return d->CurrentMessageBox().has_value(); });
    Driver copyDriver;
    UniqueHandle<KernelTraits> copy;
    if (!deleter.Running()) {
      const DWORD id = rgw::test::ChildOf(deleter.pid());
      copy.reset(id ? OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION, FALSE, id) : nullptr);
      if (!copy) {
        problem = "RGWDeleter ended without a copy that removes";
        return;
      }
      copyDriver = Driver(id);
      d = &copyDriver;
      via = " (handed over to its copy outside the folder)";
    }
    auto box = d->WaitMessageBox();
    main = d->FindForm("RGWDeleterV2");
    if (!box || !main) {
      problem = "RGWDeleter gave no closing message";
      return;
    }
    message = box->text;
    registryResult = d->Caption(d->FindControl(main, "lblRGWRE"));
    filesResult = d->Caption(d->FindControl(main, "lblRGWRegistryEntries"));
    d->AnswerMessageBox(*box, box->buttons.empty() ? IDOK : box->buttons.front());
    if (c.screens.enabled()) {
      std::string why;
      if (!c.screens.Capture(main, "rgwdeleter-results", why)) c.Say("no picture: " + why);
    }
    d->ClickMenu(main, "Close1");
    if (copy) WaitForSingleObject(copy.get(), DesktopProgram::kWaitMs);
    DWORD code = 0;
    deleter.WaitEnd(DesktopProgram::kWaitMs, &code);
  });
  if (startError) return Failed(Format("RGWDeleter.exe could not start (error %lu)", startError));
  if (!problem.empty()) return Failed(problem);
  c.Say("RGWDeleter started from Tarvolen\\RGW, \"Delete everything related to Ramp Ground Works\"" + via +
        ": registry entries \"" + registryResult + "\", files \"" + filesResult + "\"; \"" + message + "\"");

  // The registry: the product's keys are gone, as before the install.
  std::vector<std::string> still, gone;
  for (const ProductKey& k : ProductKeys()) (KeyExists(k.root, k.path) ? still : gone).push_back(KeyName(k.root, k.path));
  c.Say("registry keys gone: " + Joined(gone));
  std::vector<std::string> registryNow;
  for (const ProductKey& k : ProductKeys())
    for (const std::string& line : KeyLines(SaveKey(k.root, k.path))) registryNow.push_back(line);
  const ProductKey remote = RemoteToolKey();
  if (KeyExists(remote.root, remote.path))
    c.Say("RGWRemote's own settings " + KeyName(remote.root, remote.path) +
          " stay: the remote tool's key on its computer, not one of the product's keys");
  if (!still.empty()) return Failed("the removal left the registry keys " + Joined(still));
  if (registryNow != c.registryBefore) return Failed("the product's registry keys differ from before the install");

  // The folder: Tarvolen\RGW gone, nothing else touched by the removal.
  if (GetFileAttributesA(sim.product.c_str()) != INVALID_FILE_ATTRIBUTES)
    return Failed("Tarvolen\\RGW is still there");
  const FolderListing afterRemoval = ListFolder(sim.folder);
  const ListingChanges removal = CompareListings(beforeRemoval, afterRemoval);
  const ListingChanges elsewhere = ChangesOutside(removal, "Tarvolen\\RGW");
  c.Say(Format("Tarvolen\\RGW gone (%u entries); the removal changed nothing else: %s",
               static_cast<unsigned>(removal.removed.size()), elsewhere.empty() ? "yes" : "no"));
  if (!elsewhere.empty())
    return Failed("the removal also changed " + Joined(elsewhere.added) + Joined(elsewhere.removed) + Joined(elsewhere.changed));

  // Before the install against after the removal.
  const ListingChanges since = CompareListings(c.beforeInstall, afterRemoval);
  std::vector<std::string>& left = c.figures.leftOver;
  left.clear();
  std::vector<std::string> unexpected;
  auto note = [&](const std::vector<std::string>& paths, const char* what) {
    for (const std::string& p : paths) {
      const char* why = WhyLeft(p);
      left.push_back(std::string(what) + " " + p);
      if (why) c.Say(std::string("left in the simulator folder: ") + what + " " + p + " (" + why + ")");
      else unexpected.push_back(std::string(what) + " " + p);
    }
  };
  note(since.added, "added");
  note(since.changed, "changed");
  note(since.removed, "removed");
  if (!unexpected.empty()) return Failed("the product changed the simulator folder beyond its design: " + Joined(unexpected));
  return Worked(Format("registry keys and Tarvolen\\RGW gone; %u entries of the sample folder differ from before the "
                       "install, each left by design",
                       static_cast<unsigned>(left.size())));
}

}  // namespace rgw::demo
