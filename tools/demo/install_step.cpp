// Install: the product image and the installer's registry value in an empty sample FS2004
// folder, then RGWHelp's first start there, driven like a user: it installs the simulator
// modules, checks and rewrites the scenery library and writes the aircraft's profile file;
// in its airport panel the sample airport is ticked and saved; the program is left.
#include <windows.h>

#include <fstream>

#include "common/file_version.h"
#include "common/text_helpers.h"
#include "desktop_program.h"
#include "fs2004/scenery_library.h"
#include "session_context.h"

namespace rgw::demo {
namespace {

using forms::driver::Driver;

// The modules the manager copies into an FS2004 installation, where it puts them.
constexpr const char* kInstalledModules[] = {"MODULES\\NeskCore2004.DLL", "MODULES\\NeskChor.DLL",
                                             "Neskora\\BIN\\NeskNet.DLL"};

constexpr DWORD kQuietMs = 2000;  // the start-up ends with its window idle

bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

std::vector<fs9::LibraryArea> ActiveAreas(const SampleSimulator& sim) {
  std::vector<fs9::LibraryArea> areas;
  std::string error;
  fs9::ReadSceneryLibrary(sim.folder + "\\SCENERY.CFG", sim.folder, areas, error);
  return areas;
}

std::string AreaText(const fs9::LibraryArea& a) {
  return "\"" + a.title + "\" (" + a.local + ", layer " + std::to_string(a.layer) + ")";
}

// The line of the profile file that starts with the key ("" when there is none).
std::string ProfileLine(const std::string& file, const std::string& key) {
  std::ifstream in(file, std::ios::binary);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (UpperCase(line).rfind(UpperCase(key) + "=", 0) == 0) return line;
  }
  return "";
}

// What the manager showed and how the session answered, in order.
struct Boxes {
  std::vector<std::string> seen;
  std::string offer;  // the text of the start-up's offer of inactive airports
};

// Answers the message box on the screen, if any: the start-up's offer with No (the user
// activates the airport in the panel), the panel's hints with OK, anything else with its
// last button (No for a question). True when there was one.
bool AnswerBox(Driver& d, Boxes& boxes) {
  auto box = d.CurrentMessageBox();
  if (!box || box->buttons.empty()) return false;
  int answer = box->buttons.back();
  if (box->title == "Inaktive Airport found!") {
    answer = IDNO;
    boxes.offer = box->text;
  }
  std::string text = box->text;
  for (char& ch : text)
    if (ch == '\n' || ch == '\r') ch = ' ';
  boxes.seen.push_back("\"" + box->title + "\" (" + text + "): " +
                       (answer == IDNO ? "No" : answer == IDYES ? "Yes" : "OK"));
  d.AnswerMessageBox(*box, answer);
  return true;
}

// The variation chooser that the save shows for an airport with variations: the user takes
// the stand data served by stairs (the variation whose text speaks of stairs, else the first).
// True when it was shown.
bool ChooseVariation(Driver& d, Boxes& boxes) {
  const HWND form = d.FindForm("Variation");
  if (!form || !d.Shown(form)) return false;
  const HWND list = d.FindControl(form, "lbVariation");
  int row = 0;
  for (int i = 0; i < d.ListCount(list); ++i)
    if (UpperCase(d.ListText(list, i)).find("STAIRS") != std::string::npos) row = i;
  const std::string airport = d.Caption(d.FindControl(form, "lbVair")), chosen = d.ListText(list, row);
  if (!d.ClickListRow(list, row) || !d.Click(d.FindControl(form, "btnVarOK"))) return false;
  boxes.seen.push_back("for the variation of \"" + airport + "\": chose \"" + chosen + "\"");
  return true;
}

}  // namespace

StepOutcome InstallStep(UserSession::Context& c) {
  const UserSessionOptions& o = c.options;
  std::string error;
  if (!LayOutSampleSimulator(o.buildDir, o.testdataDir, o.folder + "\\FS9", c.sim, error)) return Failed(error);
  SampleSimulator& sim = c.sim;
  const std::vector<fs9::LibraryArea> areasBefore = ActiveAreas(sim);
  std::vector<std::string> areaTexts;
  for (const auto& a : areasBefore) areaTexts.push_back("\"" + a.title + "\"");
  c.Say("sample FS2004 folder " + sim.folder + ": FS9.EXE (the stand-in simulator), MODULES\\Main.DLL, SCENERY.CFG (" +
        Joined(areaTexts) + "), " + sim.aircraftFolder + " \"" + sim.aircraftTitle + "\", " + sim.sound);
  c.beforeInstall = ListFolder(sim.folder);
  c.registryBefore.clear();
  for (const ProductKey& k : ProductKeys())
    for (const std::string& line : KeyLines(SaveKey(k.root, k.path))) c.registryBefore.push_back(line);

  int files = 0;
  if (!LayInProductImage(o.image, sim.product, files, error)) return Failed(error);
  c.imageLaid = true;
  c.Say(Format("product image %s laid into Tarvolen\\RGW: %d files", o.image.c_str(), files));
  if (!WriteInstallerValues(sim.folder, error)) return Failed(error);
  c.Say("installer's registry value " + KeyName(InstallerKey().root, InstallerKey().path) + "\\" +
        kInstallerFs9Value + " = " + sim.folder);

  // RGWHelp's first start, on the simulator PC's desktop.
  DesktopProgram help;
  DWORD startError = 0;
  Boxes boxes;
  std::string caption, listed, panelProblem;
  FolderListing beforeSave;
  bool ready = false, enabled = false, ended = false, saved = false;
  DWORD exitCode = 1;
  c.simDesktop.RunOn([&] {
    if (!help.Start(sim.product + "\\RGWHelp.exe", "", sim.product, c.simDesktop, &startError)) return;
    Driver& d = help.drv();
    auto ctl = [&](const char* name, int index = 0) { return d.Find("MAIN", name, index); };
    // Whatever happens below, the program is left as a user leaves it.
    struct Leave {
      DesktopProgram& help;
      bool& ended;
      DWORD& exitCode;
      ~Leave() {
        Driver& d = help.drv();
        if (help.Running() && !d.CurrentMessageBox() && d.Click(d.Find("MAIN", "btnExit")))
          ended = help.WaitEnd(DesktopProgram::kWaitMs, &exitCode);
      }
    } leave{help, ended, exitCode};
    // The start-up has ended once its last question (the offer of the inactive airport) is
    // answered and the button panel shows; without an offer, once the panel has shown with no
    // box for a while.
    DWORD quietSince = 0;
    ready = help.WaitFor([&] {
      if (AnswerBox(d, boxes)) quietSince = 0;
      if (!d.Shown(ctl("frmBase")) || d.CurrentMessageBox()) return false;
      if (!boxes.offer.empty()) return true;
      if (!quietSince) quietSince = GetTickCount();
      return GetTickCount() - quietSince >= kQuietMs;
    });
    if (!ready) return;
    caption = d.Caption(d.FindForm("MAIN")) + ", " + d.Caption(ctl("lbFSVersion"));
    enabled = d.Enabled(ctl("btnCOM", 0));
    if (!enabled) return;
    // The airport panel: the sample airport ticked and saved.
    if (!d.Click(ctl("btnCOM", 0)) || !help.WaitFor([&] { return d.Shown(ctl("frmAPT")); })) {
      panelProblem = "the airport panel did not open";
      return;
    }
    const HWND list = ctl("lbApt");
    const int rows = d.ListCount(list);
    if (rows < 1) {
      panelProblem = "the airport panel lists no airport";
      return;
    }
    // The row: the ICAO code, a tab, the rest of the name.
    for (char ch : d.ListText(list, 0))
      if (!(ch == ' ' || ch == '\t') || (!listed.empty() && listed.back() != ' ')) listed += ch == '\t' ? ' ' : ch;
    if (!d.ClickListRow(list, 0)) {
      panelProblem = "the airport's row did not take the click";
      return;
    }
    help.WaitFor([&] { return AnswerBox(d, boxes) || (d.Sync(list) && d.ListSelected(list, 0)); });
    d.Sync(list);
    if (!d.ListSelected(list, 0)) {
      panelProblem = "the airport's row is not ticked";
      return;
    }
    if (c.screens.enabled()) {
      std::string why;
      if (!c.screens.Capture(d.FindForm("MAIN"), "rgwhelp-airports", why)) c.Say("no picture: " + why);
    }
    beforeSave = ListFolder(sim.folder);
    if (!d.Click(ctl("btnAptSave"))) {
      panelProblem = "the save button did not take the click";
      return;
    }
    saved = help.WaitFor([&] {
      AnswerBox(d, boxes);
      ChooseVariation(d, boxes);
      return d.Shown(ctl("frmBase")) && !d.CurrentMessageBox();
    });
  });
  if (!startError && !boxes.seen.empty())
    for (const std::string& b : boxes.seen) c.Say("RGWHelp asked " + b);
  if (startError) return Failed(Format("RGWHelp.exe could not start (error %lu)", startError));
  if (!ready) return Failed("RGWHelp did not reach its window" + (help.BoxText().empty() ? "" : ": " + help.BoxText()));
  c.Say("RGWHelp started from Tarvolen\\RGW on the simulator PC's desktop: \"" + caption + "\"");
  if (boxes.offer.empty()) c.Say("RGWHelp's start-up did not offer to switch on an installed airport");

  // The modules the start-up copied into the simulator.
  std::vector<std::string> copied, missing;
  for (const char* m : kInstalledModules) {
    const std::string path = sim.folder + "\\" + m;
    if (!Exists(path)) missing.push_back(m);
    else copied.push_back(std::string(m) + " " + GetFileVersionText(path));
  }
  if (!copied.empty()) c.Say("modules installed: " + Joined(copied));
  if (!missing.empty())
    return Failed("RGWHelp did not install " + Joined(missing) +
                  (enabled ? "" : " (its window is disabled: a start-up step failed)"));
  if (!enabled) return Failed("RGWHelp's window is disabled: a start-up step failed");

  // The scenery library: the product's area.
  std::vector<std::string> added;
  bool productArea = false;
  for (const auto& a : ActiveAreas(sim)) {
    bool known = false;
    for (const auto& b : areasBefore) known |= UpperCase(a.local) == UpperCase(b.local) && a.title == b.title;
    if (!known) added.push_back(AreaText(a));
    productArea |= UpperCase(a.folder) == UpperCase(sim.product + "\\scenery");
  }
  c.Say("scenery library checked and rewritten: " + (added.empty() ? std::string("no area added") : "added " + Joined(added)));
  if (!productArea) return Failed("the scenery library has no active area for Tarvolen\\RGW");

  // The aircraft's profile file from the product's aircraft records.
  const std::string profile = sim.folder + "\\" + sim.aircraftFolder + "\\choreo.cfg";
  if (!Exists(profile))
    return Failed("RGWHelp wrote no profile file for " + sim.aircraftFolder + " (no aircraft record of its type)");
  c.Say("aircraft profile " + sim.aircraftFolder + "\\choreo.cfg written: " + ProfileLine(profile, "Type") + ", " +
        ProfileLine(profile, "Door1"));

  if (!panelProblem.empty()) return Failed(panelProblem);
  if (!saved) return Failed("the airport panel's save did not come back to the main panel");
  // What the save copied into the product's scenery area.
  const std::string area = "TARVOLEN\\RGW\\SCENERY\\";
  std::vector<std::string> activated;
  bool package = false;
  for (const std::string& p : CompareListings(beforeSave, ListFolder(sim.folder)).added) {
    if (UpperCase(p).rfind(area, 0) != 0) continue;
    activated.push_back(p.substr(area.size()));
    package |= UpperCase(p).rfind(area + "RGWA_", 0) == 0;
  }
  c.Say("airport panel: \"" + listed + "\" ticked and saved; copied into Tarvolen\\RGW\\SCENERY: " + Joined(activated));
  if (!package) return Failed("saving the airport panel put no package into Tarvolen\\RGW\\SCENERY");
  if (!ended) return Failed("RGWHelp did not end after Exit");

  std::vector<std::string> values;
  const ProductKey product = ProductKeys().front();
  for (const SavedValue& v : SaveKey(product.root, product.path).values) values.push_back(v.name);
  c.Say("RGWHelp left by Exit (exit code " + std::to_string(exitCode) + "); its values in " +
        KeyName(product.root, product.path) + ": " + Joined(values));
  return Worked(Format("%u modules installed, %u library area added, airport \"%s\" active", static_cast<unsigned>(copied.size()),
                       static_cast<unsigned>(added.size()), listed.c_str()));
}

}  // namespace rgw::demo
