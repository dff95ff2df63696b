// The elevation decision and the VirtualStore repair of the manager's start.
#include "manager/virtual_store.h"

#include <exception>
#include <stdexcept>
#include <vector>

#include "common/file_operations.h"
#include "common/file_search.h"
#include "common/special_folders.h"
#include "common/text_helpers.h"
#include "manager/maintenance.h"
#include "manager/manager_files.h"

namespace rgw::manager {
namespace {

constexpr const char* kPolicyKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Policies\\System";

// A repair step that did not work; its text follows the repair's error message.
class RepairError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The names of the normal, read-only and hidden files that match, taken whole before any of
// them is worked on.
std::vector<std::string> Names(const std::string& pattern) {
  // The result holds copies of the names alone, without a folder, so each caller puts its own path
  // in front again before it works on a file.
  std::vector<std::string> names;
  for (const FoundEntry& e : FindEntries(pattern, kAttrHidden)) names.push_back(e.name);
  return names;
}

// Tells whether a path exists, files and folders alike, by searching for it and comparing the name
// found. Only the found name is converted, so upperName must already be in upper case: a search
// for "...\VirtualStore" gives "VirtualStore", which matches "VIRTUALSTORE".
bool SearchReturns(const std::string& path, const std::string& upperName) {
  for (const FoundEntry& e : FindEntries(path, kFolderMask))
    if (UpperCase(e.name) == upperName) return true;
  return false;
}

// Gives the part after the last backslash, "C:\A\B" giving "B". A path without a backslash comes
// back whole, and one that ends in a backslash gives "".
std::string LastComponent(const std::string& path) {
  const std::size_t cut = path.rfind('\\');
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

// Resets the attributes of a file to normal so that it can be copied, moved and deleted.
void Writable(const std::string& path) {
  if (!MakeWritable(path)) throw RepairError("Can not reset the attributes of " + path);
}

// Throws at the first step that fails, and that ends the whole repair that RunRepair is running,
// not just the work on this file.
void Delete(const std::string& path) {
  Writable(path);
  if (!DeleteFiles(path, true, true)) throw RepairError("Can not delete " + path);
}

void Copy(const std::string& source, const std::string& target) {
  // CopyOver reports success as 0; every other result becomes the exception on which MoveBack
  // relies to skip its delete.
  if (CopyOver(source, target) != 0)
    throw RepairError("Can not copy " + source + " to " + target);
}

// Puts the VirtualStore file in its real place and removes it from the VirtualStore; a file
// that could not be copied stays where it is.
void MoveBack(const std::string& source, const std::string& target) {
  // The delete has to stay last. If it fails, the file is already in its real place and the
  // VirtualStore copy remains beside it.
  Writable(source);
  Copy(source, target);
  Delete(source);
}

// The one place where a failed step turns into a message and false. Nothing is rolled back: files
// moved or deleted before the exception stay so, and the remaining steps are not run.
template <typename Repair>
bool RunRepair(ManagerDialogs& dialogs, Repair repair) {
  try {
    repair();
    return true;
  } catch (const std::exception& ex) {
    dialogs.Show(std::string("Error while Fixing Virtual Store: ") + ex.what(),
                 "Error in Check Virtual Strore", MessageIcon::Error);
    return false;
  }
}

// The question for a scenery library file found in the VirtualStore.
bool AskLibrary(ManagerDialogs& dialogs, const std::string& upperName) {
  // On a no the caller leaves the file in the VirtualStore, and the repair still counts as
  // successful.
  return dialogs.Ask("RGW has detect a " + upperName +
                         " in the Virtual Store! This can gernerate problems With Sceneries!\n"
                         "Should RGW copy this file to the FS Main-Path?",
                     "Scenery.cfg found in Virtual Store", AskIcon::None, false);
}

}  // namespace

bool VistaPrgCheckWith(const ManagerValues& values, ManagerDialogs& dialogs,
                       const std::string& programFiles, const RegistryValue& enableLUA,
                       ElevationState& state) {
  // An empty folder must be caught before the search below, because find("") matches every path
  // and would set InProgramFiles. The state is left untouched here.
  if (programFiles.empty()) {
    dialogs.Show("Can not get Folder of 'Program Files'", "Error in VistaPrgCheck",
                 MessageIcon::Error);
    return false;
  }
  // get_if gives nullptr unless the value holds a 32-bit number. A stored 0 means off; 1 or any
  // other number means on.
  const std::int32_t* lua = std::get_if<std::int32_t>(&enableLUA);
  const bool uacOn = lua ? *lua != 0 : true;
  // Both sides are put in upper case because Windows paths ignore case. The folder may match as a
  // mere prefix of a longer name: "C:\Program Files" is also found in "C:\Program Files
  // (x86)\Tool".
  state.InProgramFiles =
      UpperCase(values.AppPath).find(UpperCase(programFiles)) != std::string::npos;
  state.NeedsElevation = state.InProgramFiles && uacOn;
  return true;
}

bool VistaPrgCheck(const ManagerValues& values, ManagerDialogs& dialogs, ElevationState& state) {
  return VistaPrgCheckWith(values, dialogs, Trim(GetSpecialFolder(kProgramFiles)),
                           ReadRegistry(HKEY_LOCAL_MACHINE, kPolicyKey, "EnableLUA"), state);
}

// Drops the two characters of the drive, since the VirtualStore mirrors paths without it:
// "C:\Users\U\AppData\Local" and "C:\Sim\Add" give
// "C:\Users\U\AppData\Local\VirtualStore\SIM\ADD". An application path of two characters or fewer
// adds nothing.
std::string ProductCopyPath(const std::string& localAppData, const std::string& appPath) {
  return localAppData + "\\VirtualStore" + UpperCase(appPath.size() > 2 ? appPath.substr(2) : "");
}

// Finds the simulator's copy by cutting the product's two folder levels out of the product's copy.
// The search starts again after each cut and ends because the path gets shorter every time. A path
// without these levels comes back unchanged apart from its upper case.
std::string SimulatorCopyPath(const std::string& productCopy) {
  std::string path = UpperCase(productCopy);
  const std::string product = "\\TARVOLEN\\RGW";
  for (std::size_t at; (at = path.find(product)) != std::string::npos;)
    path.erase(at, product.size());
  return path;
}

bool VistaCheckIn(const ManagerValues& values, ManagerDialogs& dialogs,
                  const ElevationState& state, const std::string& localAppData) {
  if (!state.InProgramFiles) return true;
  // A missing folder is reported but does not stop the start; false is kept for a repair that
  // failed.
  if (localAppData.empty()) {
    dialogs.Show("Can not get Application Files Path! RGW maybe not working correct!",
                 "Error in VistaCheck", MessageIcon::Error);
    return true;
  }
  // From here each folder is looked for before the work inside it, and a missing VirtualStore or
  // simulator copy means that there is nothing to repair.
  if (!SearchReturns(localAppData + "\\VirtualStore", "VIRTUALSTORE")) return true;
  const std::string productCopy = ProductCopyPath(localAppData, values.AppPath);
  const std::string simulatorCopy = SimulatorCopyPath(productCopy);
  if (!SearchReturns(simulatorCopy, UpperCase(LastComponent(simulatorCopy)))) return true;
  // The product's copy is repaired first, and its failure ends the check before the simulator's
  // files are touched. When that copy is not there, the check goes straight on to the simulator's.
  if (SearchReturns(productCopy, "RGW") &&
      !RepairVirtualAppFolder(productCopy, values, dialogs))
    return false;
  return RepairVirtualFsFolder(simulatorCopy, values, dialogs);
}

bool VistaCheck(const ManagerValues& values, ManagerDialogs& dialogs,
                const ElevationState& state) {
  // Returns before the special folder is looked up, so an installation outside Program Files costs
  // nothing here.
  if (!state.InProgramFiles) return true;
  return VistaCheckIn(values, dialogs, state, Trim(GetSpecialFolder(kLocalAppData)));
}

bool RepairVirtualAppFolder(const std::string& P, const ManagerValues& values,
                            ManagerDialogs& dialogs) {
  return RunRepair(dialogs, [&] {
    // The two patterns on SCENERY do not overlap: "RGWA_X.BGL" does not match "RGW_*.BGL", because
    // an A stands where the underscore must be. So the files deleted here are never those moved
    // back below.
    for (const std::string& n : Names(P + "\\SCENERY\\RGW_*.BGL")) Delete(P + "\\SCENERY\\" + n);
    for (const std::string& n : Names(P + "\\DATA\\*.*")) Delete(P + "\\DATA\\" + n);
    for (const std::string& n : Names(P + "\\SCENERY\\RGWA_*.*"))
      MoveBack(P + "\\SCENERY\\" + n, values.SceneryPath + "\\" + n);
    for (const std::string& n : Names(P + "\\RGW*.DAT"))
      MoveBack(P + "\\" + n, values.AppPath + "\\" + n);
    // Must come last, since it deletes every file still left in the folder. Run before the
    // RGW*.DAT loop, it would destroy the tables that are to be moved back.
    for (const std::string& n : Names(P + "\\*.*")) Delete(P + "\\" + n);
  });
}

bool RepairVirtualFsFolder(const std::string& S, const ManagerValues& values,
                           ManagerDialogs& dialogs) {
  return RunRepair(dialogs, [&] {
    // These libraries are deleted and not moved back, so the simulator keeps the ones in its real
    // MODULES folder.
    for (const std::string& n : Names(S + "\\MODULES\\Nesk*.DLL")) Delete(S + "\\MODULES\\" + n);
    if (FileExists(S + "\\Neskora\\NeskCore.Cfg"))
      MoveBack(S + "\\Neskora\\NeskCore.Cfg", values.FSPath + "\\Neskora\\NeskCore.Cfg");
    if (FileExists(S + "\\G3D.DLL")) MoveBack(S + "\\G3D.DLL", values.FSPath + "\\G3D.DLL");
    const std::string library = S + "\\Scenery.Cfg";
    // The file is looked for first, so the user is asked only when there is one to copy.
    if (SearchReturns(library, "SCENERY.CFG") && AskLibrary(dialogs, "SCENERY.CFG")) {
      Writable(library);
      // The simulator's own library is kept before the VirtualStore's takes its place.
      const std::string own = values.FSPath + "\\SCENERY.CFG";
      // A failed backup throws, and the simulator's library is then not replaced.
      if (FileExists(own)) Copy(own, values.FSPath + "\\SCENERY.RGWoldcfg");
      MoveBack(library, values.FSPath + "\\SCENERY.cfg");
    }
    const std::string newLibrary = S + "\\NewScenery.Cfg";
    if (SearchReturns(newLibrary, "NEWSCENERY.CFG") && AskLibrary(dialogs, "NEWSCENERY.CFG"))
      MoveBack(newLibrary, values.FSPath + "\\NEWSCENERY.cfg");
  });
}

}  // namespace rgw::manager
