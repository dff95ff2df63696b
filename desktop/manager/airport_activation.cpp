// The airport collection of one manager run and the activation work on it.
#include "manager/airport_activation.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <memory>

#include "common/file_operations.h"
#include "common/file_search.h"
#include "common/text_helpers.h"
#include "manager/texture_tables.h"

namespace rgw::manager {
namespace {

// The leading backslash lets the pattern be appended to a folder path. It lists both the AIRPORT
// and the SCENERY folder, so a copy must keep its package's file name to be matched to it.
// Companion files, whose names start with RGW9 or RGWX, do not fit the pattern and are neither
// loaded as packages nor checked as stale copies.
constexpr const char* kPackagePattern = "\\RGWA_????_???.BGL";
// Limits the names in the question box, not the airports switched on: with 16 inactive airports
// the box shows 14 names and "...", and a yes activates all 16.
constexpr std::size_t kListedNames = 14;

// Closes the export file on an early way out. ExportAirportList takes the handle back before its
// own fclose, because a deleter cannot report that result.
struct FileCloser {
  void operator()(std::FILE* f) const {
    if (f) std::fclose(f);
  }
};

}  // namespace

AirportActivation::AirportActivation(ManagerValues& values, ManagerDialogs& dialogs,
                                     AddonContext context, AirportWindows windows)
    : values_(values), dialogs_(dialogs), context_(context), windows_(std::move(windows)) {
  // Without a string from the caller the messages go to a member of this object, so context_ then
  // points into the object itself. This must be settled before CheckAirportSteps hands context_ to
  // the airports.
  if (!context_.DeactError) context_.DeactError = &ownDeactError_;
}

// Turns an exception from the steps into a box and false. The packages loaded up to then stay in
// apt, and firstload keeps its value, since it is cleared at the very end of the steps.
bool AirportActivation::CheckAirport() {
  try {
    return CheckAirportSteps();
  } catch (const std::exception& e) {
    dialogs_.Show(std::string("Application error in CheckAirport: ") + e.what(),
                  "Application Error", MessageIcon::Error);
    return false;
  }
}

bool AirportActivation::CheckAirportSteps() {
  // Destroys the airports of an earlier check, so pointers obtained from ListedAirports must not
  // be used after this.
  apt.clear();
  // A package that cannot be read is left out and named to the user; the others are loaded.
  std::vector<std::string> skipped, skippedLines;
  for (const FoundEntry& e : FindEntries(values_.AirportPath + kPackagePattern, kFileMask)) {
    // Held by pointer so that an airport's address stays the same while apt grows; known and the
    // lists of cAirport pointers rely on that.
    auto airport = std::make_unique<cAirport>(context_);
    const std::string path = values_.AirportPath + "\\" + e.name;
    const cAirport* known = nullptr;
    const bool read = airport->init(values_.AirportPath, e.name);
    if (read)
      for (const auto& a : apt)
        if (a->Name == airport->Name) known = a.get();
    if (!read || known) {
      // Stored in upper case with the extension, the form in which the SCENERY file names are
      // looked up further down.
      skipped.push_back(UpperCase(e.name));
      skippedLines.push_back("- " + path +
                             (known ? (German() ? " (der Airport " : " (the airport ") + airport->Name +
                                          (German() ? " kommt schon in " : " is already known from ") +
                                          known->Filename + ".BGL" + (German() ? " vor)" : ")")
                                    : ""));
    } else {
      if (c_CustomAirports* textures = CAirports()) textures->AddICAO(airport->icao);
      apt.push_back(std::move(airport));
    }
    dialogs_.ProcessEvents();
  }
  if (!skipped.empty()) ShowSkippedPackages(skippedLines);

  // Copies in SCENERY of packages that are gone or not for this simulator. The copy of a
  // package that was left out stays: the manager knows nothing of it in this run.
  std::vector<std::string> stale;
  // The paths are collected first and deleted after the loop, so no file disappears while the
  // listing is being walked.
  for (const FoundEntry& e : FindEntries(values_.SceneryPath + kPackagePattern, kFileMask)) {
    const cAirport* owner = nullptr;
    for (const auto& a : apt)
      if (UpperCase(a->Filename + ".BGL") == UpperCase(e.name)) {
        owner = a.get();
        break;
      }
    const bool leftOut = std::find(skipped.begin(), skipped.end(), UpperCase(e.name)) != skipped.end();
    if (!leftOut && (!owner || !owner->FSVersionCheck())) stale.push_back(values_.SceneryPath + "\\" + e.name);
  }
  for (const std::string& path : stale) DeleteFiles(path, true, true);

  context_.DeactError->clear();
  for (const auto& a : apt) {
    if (!a->FSVersionCheck()) continue;
    a->ReadCfGFile();
    // The copy in SCENERY is itself the record that an airport is active; the check reads the
    // state from there.
    if (FileExists(values_.SceneryPath + "\\" + a->Filename + ".BGL")) {
      a->GetVariation();
      a->act = true;
      // Presumes the airport must go off. If CheckAddon then fails, act is true and newact false,
      // and move() below removes the copies and deactivates the add-on.
      a->newact = false;
      if (a->CheckAddon(values_.firstload, true)) {
        // A second record just to read the header of the copy. With package and copy both at
        // version 1.5, act and newact are both true and move() does nothing. With a copy at 1.4,
        // act becomes false and newact true, so move() copies the package over it.
        cAirport copy(context_);
        if (copy.init(values_.SceneryPath, a->Filename + ".BGL") && copy.BGLvers == a->BGLvers) {
          a->newact = true;
        } else {
          // Another version, or a copy whose header cannot be read: copy the package again.
          a->act = false;
          a->newact = true;
        }
      }
      a->move();
    }
    dialogs_.ProcessEvents();
  }

  if (!context_.DeactError->empty() && !values_.ResyncMode) {
    if (German())
      dialogs_.Show("Folgende Addon(s) wurden nicht gefunden oder sind nicht aktiv:\n\n" +
                        *context_.DeactError +
                        "\nBitte zuerst installieren oder aktivieren in der Scenery Library.",
                    "Activate Airport", MessageIcon::Error);
    else
      dialogs_.Show("The following Addon(s) are not found or are not active:\n\n" +
                        *context_.DeactError +
                        "\nPlease install or activate them in the Scenery Library first",
                    "Activate Airport", MessageIcon::Error);
  }
  // Cleared after the loop because each CheckAddon call in it takes firstload as its addfiles
  // argument.
  values_.firstload = false;
  return true;
}

void AirportActivation::ShowSkippedPackages(const std::vector<std::string>& lines) {
  std::string list;
  for (const std::string& l : lines) list += l + "\n";
  if (German())
    dialogs_.Show("Folgende Airport-Dateien konnten nicht gelesen werden und werden übergangen:\n\n" + list +
                      "\nBitte diese Airports neu installieren.",
                  "Read Error!", MessageIcon::Error);
  else
    dialogs_.Show("The following airport files could not be read and are left out:\n\n" + list +
                      "\nPlease install these airports again.",
                  "Read Error!", MessageIcon::Error);
}

// Testing FSVersionCheck first spares packages of the other simulator the add-on lookup. InActive
// also refreshes Addonfound, which ListedAirports and the row colours read later.
void AirportActivation::ActivateInactiveAirports() {
  std::vector<cAirport*> inactive;
  for (const auto& a : apt)
    if (a->FSVersionCheck() && a->InActive()) inactive.push_back(a.get());
  if (inactive.empty()) return;
  std::string list;
  for (std::size_t i = 0; i < inactive.size() && i < kListedNames; ++i)
    list += "- " + inactive[i]->Name + "\n";
  if (inactive.size() > kListedNames) list += "...\n";
  // A resync run counts as a yes, so no question is shown.
  bool yes = values_.ResyncMode;
  if (!yes) {
    const std::string text =
        German() ? "RGWHelp hat Airports gefunden, deren Addons installiert sind,\n"
                   "aber in RGWHelp auf OFF stehen:\n\n" +
                       list + "\nSollen alle diese Airport im FS bereit gestellt werden?"
                 : "RGWHelp has found Airports whose Addons are installed,\n"
                   "which are inactive (OFF) RGWHelp for this FS:\n\n" +
                       list + "\nShould RGWHelp activate this Airports for the FS?";
    yes = dialogs_.Ask(text, German() ? "Inaktive Airport gefunden!" : "Inaktive Airport found!",
                       AskIcon::Information, false);
  }
  if (!yes) return;
  for (cAirport* a : inactive) a->newact = true;
  SaveAirportChanges();
}

bool AirportActivation::SaveAirportChanges() {
  // Airports that go off first: an add-on that two packages share gets its files back from the
  // old one before the new one adapts them again.
  int moved = 0;
  for (bool on : {false, true}) {
    for (const auto& a : apt) {
      // The first pass takes airports with act true and newact false, the second those with act
      // false and newact true. Airports whose two states agree are passed over in both.
      if (!a->FSVersionCheck() || a->newact == a->act || a->newact != on) continue;
      // The choice has to be made before move(), which applies SVari by copying the matching data
      // file.
      if (a->newact && a->Addon.VariAvailable && windows_.ChooseVariation)
        windows_.ChooseVariation(*a);
      a->move();
      ++moved;
    }
  }
  if (moved > 0 && !values_.ResyncMode) ShowSaved();
  return true;
}

void AirportActivation::ShowSaved() {
  if (German())
    dialogs_.Show("Änderungen beim nächsten FS Start aktiviert", "Speichern ...",
                  MessageIcon::Information);
  else
    dialogs_.Show("Changes active with next start of FS!", "Save...!", MessageIcon::Information);
}

// Uses Addonfound as IsAddonInstalled last left it; nothing is looked up here. The EDDN package
// 0006 gives way to 0002 when the add-on of 0002 was found, unless 0006 is itself wanted on. The
// pointers stay valid until the next CheckAirport.
std::vector<cAirport*> AirportActivation::ListedAirports(bool onlyInstalled) const {
  bool eddnFound = false;
  for (const auto& a : apt)
    if (a->icao == "EDDN" && a->ID == "0002" && a->Addonfound) eddnFound = true;
  std::vector<cAirport*> rows;
  for (const auto& a : apt) {
    if (!a->FSVersionCheck()) continue;
    if (onlyInstalled && !a->Addonfound) continue;
    if (!a->newact && a->icao == "EDDN" && a->ID == "0006" && eddnFound) continue;
    rows.push_back(a.get());
  }
  return rows;
}

// Changes the wanted state newact; the scenery files follow when SaveAirportChanges calls move().
// The add-on check of a tick does its work at once, which is why an untick or a switch to another
// package may have to undo it here.
TickResult AirportActivation::ItemCheck(cAirport& airport, bool state) {
  if (state == airport.newact) return TickResult::Unchanged;
  if (state) {
    if (windows_.FSRunning && windows_.FSRunning(true)) return TickResult::Refused;
    if (!airport.CheckAddon(true, false)) return TickResult::Refused;
  }
  airport.newact = state;
  // An airport ticked and unticked again before it was saved is not active: its add-on gets
  // back the files that the tick adapted.
  if (!state && !airport.act) airport.Addon.DeaktivateAddon();
  bool others = false;
  if (state) {
    bool restored = false;
    for (const auto& a : apt) {
      // Packages with the same airport code but another ID are alternatives, and one of them at
      // most may stay on. If A is active and B is ticked, A keeps act true but gets newact false;
      // the save then removes A in its first pass and copies B in its second.
      if (a.get() == &airport || a->icao != airport.icao || a->ID == airport.ID) continue;
      if (!a->act && !a->newact) continue;
      // This one was ticked but not saved, so no later move() would deactivate its add-on. For an
      // active one move() does that at the save.
      if (!a->act) {
        a->Addon.DeaktivateAddon();
        restored = true;
      }
      a->newact = false;
      others = true;
    }
    // A shared add-on may just have been given back its files: adapt them again.
    if (restored) airport.CheckAddon(true, false);
  }
  if (!airport.Addon.info.empty() && windows_.ShowInfo) windows_.ShowInfo(airport.Addon.info);
  ShowAptChange();
  return others ? TickResult::TakenAndOthers : TickResult::Taken;
}

void AirportActivation::ShowAptChange() {
  // The reminder appears once for the life of this object, however many rows are ticked.
  if (AptChangeInfo) return;
  AptChangeInfo = true;
  if (German())
    dialogs_.Show("Änderungen werden erst aktiv, wenn RGWHelp beendet\n"
                  "und der Flugsimulator neu gestartet wird!",
                  "Wichtige Information!", MessageIcon::Information);
  else
    dialogs_.Show("This changes will be only active, after RGWHelp is stopped\n"
                  "and the Flight Simulator is restarted!",
                  "Important Info!", MessageIcon::Information);
}

bool AirportActivation::Resync() {
  if (windows_.FSRunning && windows_.FSRunning(true)) return false;
  int moved = 0;
  for (const auto& a : apt) {
    if (!a->FSVersionCheck() || !a->newact) continue;
    // With act equal to newact, move() would return at once. Clearing act makes it copy the
    // package again over the files already in SCENERY. An airport that is ticked but not yet saved
    // is copied as well.
    a->act = false;
    a->move();
    ++moved;
  }
  if (moved > 0) ShowSaved();
  return true;
}

bool AirportActivation::SetAllOff() {
  if (windows_.FSRunning && windows_.FSRunning(true)) return false;
  int moved = 0;
  for (const auto& a : apt) {
    // Takes airports that are both active and wanted. One that is already unticked but not saved
    // waits for SaveAirportChanges.
    if (!a->FSVersionCheck() || !a->newact || !a->act) continue;
    a->newact = false;
    a->move();
    ++moved;
  }
  if (moved > 0) ShowSaved();
  return true;
}

void AirportActivation::ExportAirportList() {
  const std::string path = values_.AppPath + "\\RGW Airportlist.csv";
  // Binary mode, so that the "\r\n" in the header and in the lines of Drucke reaches the file
  // unchanged.
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
  if (!file) {
    dialogs_.Show("Error to open CSV file: RGW Airportlist.csv", "Error!", MessageIcon::Error);
    return;
  }
  const std::string header = "ICAO;Name;Active;FS9;FSX\r\n";
  std::fwrite(header.data(), 1, header.size(), file.get());
  for (const auto& a : apt) a->Drucke(file.get());
  // The error flag is read while the file is still open. fclose is tested too, since buffered data
  // may be written out only then; release() keeps the deleter from closing the file a second time.
  const bool failed = std::ferror(file.get()) != 0;
  const bool closed = std::fclose(file.release()) == 0;
  if (failed || !closed) {
    dialogs_.Show("Error while writing to file RGW Airportlist.csv", "Error!", MessageIcon::Error);
    return;
  }
  dialogs_.Show(path + " created successfull", "Airport list successful!",
                MessageIcon::Information);
}

}  // namespace rgw::manager
