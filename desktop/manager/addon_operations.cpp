// The add-on file operations of an airport: adapting the add-on's files when the airport is
// switched on (replace, add, copy inside the add-on, disable, patch, swap SODE and SimObject
// files) and giving back the disabled and swapped ones when it is switched off. Every step
// decides from the files that exist, so a step run again over its own result does no harm;
// the add-on's own files are kept as ".RGW" or ".ORGbeforeRGW" backups before they change.
#include <windows.h>

#include <cstdint>
#include <exception>
#include <string>

#include "common/file_operations.h"
#include "common/handles.h"
#include "common/text_helpers.h"
#include "manager/addon_cfg.h"
#include "manager/addon_entries.h"
#include "manager/manager_files.h"

namespace rgw::manager {
namespace {

// Runs the file steps that adapt an add-on to its airport, and the reverse steps that give files
// back. CheckAddon settles whether the add-on was found, keeps the answer in pathfound and lets
// RunOperations walk the entry lists in a fixed order. A step returns 0 or a negative code, and a
// nonzero code ends the run with a message, except for SODE results, which are only shown.
// DeaktivateAddon finds disabled and SimObject files again by building the same backup names as
// the steps that made them.
bool Contains(const std::string& text, const std::string& what) {
  return text.find(what) != std::string::npos;
}

std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
  // Continues behind the inserted text, so a replacement that contains the searched text is not
  // replaced again. The searched text must not be empty, or the loop would match without end.
  for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
    text.replace(at, from.size(), to);
  return text;
}

// Runs one step; an error on the way that is not a broken entry gives -7.
template <typename Step>
int Guarded(Step step) {
  try {
    return step();
  } catch (const AddonEntryError&) {
    // AddonEntryError is itself a std::exception, so this clause has to come first; otherwise a
    // broken entry would turn into -7 instead of reaching the catch in CheckAddon or
    // DeaktivateAddon with its text.
    throw;
  } catch (const std::exception&) {
    return -7;
  }
}

// The text before the first separator, which a failure message names.
std::string NamePart(const std::string& entry, char separator, const char* key) {
  const std::size_t at = entry.find(separator);
  // The throw takes the place of the step's own code: a patch entry without ";" first gives -5 in
  // PatchAddonFile, then ends here and leaves CheckAddon as -1.
  if (at == std::string::npos)
    throw AddonEntryError(std::string(key) + " entry without '" + separator + "': " + entry);
  return entry.substr(0, at);
}

using FileHandle = UniqueHandle<FileTraits>;

}  // namespace

int cAddonCFG::CheckAddon(const std::string& Filename, bool addfiles, bool onStart) {
  try {
    // The search runs only while no result is stored; a found or failed search is reused by later
    // calls, and DeaktivateAddon relies on the same value.
    if (pathfound == kAddonNotSearched) pathfound = CheckDest(Filename);
    if (pathfound != kAddonFound) {
      if (onStart) {
        // During start-up no box appears per add-on; the name is added to the shared list, which
        // the airport check shows as a whole.
        if (ctx_.DeactError) *ctx_.DeactError += "- " + icao + " " + scnname + "\n";
      } else if (values().lang == 1) {
        dialogs().Show("Addon Scenery \"" + scnname +
                           "\" nicht gefunden oder sind nicht aktiv. Bitte zuerst installieren "
                           "oder aktivieren in der Scenery Library.",
                       "Activate Airport", MessageIcon::Error);
      } else {
        dialogs().Show("Addon Scenery \"" + scnname +
                           "\" not found or are not active. Please install or activate in the "
                           "Scenery Library first",
                       "Activate Airport", MessageIcon::Error);
      }
      return kAddonNotFound;
    }
    // Without addfiles the call only answers whether the add-on is there and changes none of its
    // files.
    if (!addfiles) return 0;
    return RunOperations();
  } catch (const std::exception& ex) {
    dialogs().Show(std::string("Error in CheckAddon: ") + ex.what(), "Application Error",
                   MessageIcon::Error);
    return -1;
  }
}

int cAddonCFG::RunOperations() {
  // Shows the message and hands the code back unchanged, so a failing step can be reported and
  // returned in one statement.
  auto fail = [&](const std::string& first, const std::string& title, const std::string& name,
                  const char* suffix, int code) {
    dialogs().Show(first + "\n" + scnname + "\nAddonfile <" + name + suffix + std::to_string(code),
                   title, MessageIcon::Error);
    return code;
  };
  constexpr const char* kBgl = ".BGL> errorcode:";
  const std::string copyTitle = "Error Copy Addonfiles";
  const std::string modifyTitle = "Error Modify Addonfiles";

  // The first nonzero code in this or a later list stops the run; what earlier steps changed stays
  // changed, as nothing is rolled back here.
  for (const std::string& e : replaceFile)
    if (int c = CopyProductFile(e, true)) return fail("Error while replace scenery:", copyTitle, e, kBgl, c);
  for (const std::string& e : AddFile)
    if (int c = CopyProductFile(e, false)) return fail("Error while copy scenery:", copyTitle, e, kBgl, c);
  for (const std::string& e : copyDFile)
    if (int c = CopyDestFile(e)) return fail("Error while copy File:", copyTitle, e, kBgl, c);
  // Entries of removeFile and DisableFile go through the same step; they differ in
  // DeaktivateAddon, which brings back only those of DisableFile.
  for (const std::string& e : removeFile)
    if (int c = DisableAddonFile(e)) return fail("Error while disable scenery:", copyTitle, e, kBgl, c);
  for (const std::string& e : DisableFile)
    if (int c = DisableAddonFile(e)) return fail("Error while disable scenery:", copyTitle, e, kBgl, c);
  for (const std::string& e : ModiFile)
    if (int c = PatchAddonFile(e))
      return fail("Error while modify scenery:", modifyTitle, NamePart(e, ';', "MODIFY"), kBgl, c);

  const SodeRoots none;
  const SodeRoots& sode = ctx_.sode ? *ctx_.sode : none;
  if (sode.Any()) {
    for (const std::string& e : SodeFile) {
      const std::pair<const std::string*, const char*> roots[] = {
          {&sode.SodeRootOld, "Error while modify Sode 1.2.x Configfile:"},
          {&sode.SodeRootNew, "Error while modify Sode 1.3.x Configfile:"}};
      // Each root is handled by itself, so an empty or failing one does not keep the other from
      // being adapted. A negative result is shown, but the run goes on.
      for (const auto& [root, first] : roots) {
        if (root->empty()) continue;
        const int r = InstallSodeFile(*root, e, scnname, values());
        if (r < 0)
          dialogs().Show(std::string(first) + "\n" + scnname +
                             "\nRGW expect a SODE Configuration for this Addon!\n"
                             "To prevent double Jetways the config need to be replace.\n"
                             "But Sode or Sode-Addonconfig could not be found or could not be "
                             "replaced.",
                         "Error Modify SODE Addonfiles, Errorcode:" + std::to_string(r),
                         MessageIcon::Information);
      }
    }
  }

  for (const std::string& e : SimObjFile)
    if (int c = InstallSimObjFile(e))
      return fail("Error while modify SimObject file:", modifyTitle, NamePart(e, ',', "SIMOBJ"),
                  "> errorcode:", c);
  return 0;
}

int cAddonCFG::CopyProductFile(const std::string& entry, bool withBackup) {
  return Guarded([&] {
    // An entry without a dot means a scenery file: "AP1" becomes "AP1.BGL", while "wall.bmp" is
    // used as it is.
    const std::string name = Contains(entry, ".") ? entry : entry + ".BGL";
    const std::string upperName = UpperCase(name);
    std::string target = destPath;
    // Textures belong in the folder next to the scenery: "C:\Addon\Scenery" becomes
    // "C:\ADDON\TEXTURE". The changed case does not matter for Windows paths.
    if (Contains(upperName, ".BMP") || Contains(upperName, ".DDS"))
      target = ReplaceAll(UpperCase(destPath), "\\SCENERY", "\\TEXTURE");
    const std::string file = target + "\\" + name;
    if (withBackup && FileExists(file)) {
      ClearAttributes(file);
      const std::string backup = target + "\\" + entry + ".RGW";
      // An existing backup is never overwritten: on a second run the file in place is already the
      // product's, and copying it would lose the add-on's own. The name is built from the entry,
      // so "AP1" is kept as "AP1.RGW" and "wall.bmp" as "wall.bmp.RGW".
      if (!FileExists(backup) && CopyOver(file, backup) != 0) return -2;
    }
    if (FileExists(file) && !ClearAttributes(file)) return -3;
    std::string source = srcPath + "\\" + name;
    const std::string fsxOnly = srcPath + "\\" + entry + ".FSX";
    // Only the high byte of FSType is compared. For FSX a source named "AP1.FSX" is preferred to
    // "AP1.BGL", but it still lands under the name "AP1.BGL".
    if ((values().FSType & 0xFF00) == kFSTypeFSX && FileExists(fsxOnly)) source = fsxOnly;
    if (!FileExists(source)) return -4;
    return CopyOver(source, file) == 0 ? 0 : -5;
  });
}

int cAddonCFG::CopyDestFile(const std::string& entry) {
  const std::size_t comma = entry.find(',');
  if (comma == std::string::npos)
    throw AddonEntryError("COPYDEST entry without ',': " + entry);
  return Guarded([&] {
    // The position comes from the upper-cased copy but cuts destPath itself, which relies on
    // UpperCase keeping the length. "C:\Addon\Scenery" gives the root "C:\Addon", and both halves
    // of the entry are relative to it.
    const std::size_t cut = UpperCase(destPath).find("\\SCENERY");
    if (cut == std::string::npos) return -7;  // no add-on root to work in
    const std::string root = destPath.substr(0, cut);
    const std::string source = root + "\\" + entry.substr(0, comma);
    const std::string target = root + "\\" + entry.substr(comma + 1);
    // A missing source and an existing target both count as done, so this step does not overwrite
    // a file it finds at the target.
    if (!FileExists(source) || FileExists(target)) return 0;
    return CopyOver(source, target) == 0 ? 0 : -5;
  });
}

int cAddonCFG::DisableAddonFile(const std::string& entry) {
  return Guarded([&] {
    const std::string file = destPath + "\\" + entry + ".BGL";
    const std::string backup = destPath + "\\" + entry + ".RGW";
    // No ".BGL" means that it is disabled already or was never there; either way there is nothing
    // to do.
    if (!FileExists(file)) return 0;
    if (!ClearAttributes(file)) return -3;
    // With both files present, the older backup is deleted first and the present ".BGL" takes its
    // name.
    if (FileExists(backup)) {
      if (!ClearAttributes(backup)) return -3;
      if (DeleteToBin(backup) != 0) return -2;
    }
    return RenameThroughShell(file, backup) == 0 ? 0 : -5;
  });
}

int cAddonCFG::RestoreAddonFile(const std::string& entry) {
  return Guarded([&] {
    const std::string file = destPath + "\\" + entry + ".BGL";
    const std::string backup = destPath + "\\" + entry + ".RGW";
    // A ".BGL" that is in place again wins over the backup, which then stays where it is.
    if (FileExists(file) || !FileExists(backup)) return 0;
    if (!ClearAttributes(backup)) return -3;
    return RenameThroughShell(backup, file) == 0 ? 0 : -5;
  });
}

int cAddonCFG::PatchAddonFile(const std::string& entry) {
  // Too few fields give -5; a field that is no number throws past RunOperations to the catch in
  // CheckAddon.
  const std::optional<PatchEntry> patch = ParsePatchEntry(entry);
  if (!patch) return -5;
  return Guarded([&] {
    const std::string file = destPath + "\\" + patch->file + ".BGL";
    const std::string backup = destPath + "\\" + patch->file + ".RGW";
    // A tolerant entry accepts a missing file here and an unexpected value further down as
    // success; other entries report -2 and -9.
    if (!FileExists(file)) return patch->tolerant ? 0 : -2;
    if (!ClearAttributes(file)) return -3;
    // The backup is made before the file is opened for writing, and only once, so a later patch of
    // the same file does not replace it with a patched copy.
    if (!FileExists(backup) && CopyOver(file, backup) != 0) return -4;
    // Others may read meanwhile but not write, so the value checked below is still the one that
    // gets replaced.
    FileHandle h(CreateFileA(file.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ,
                             nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!h) return -7;
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(h.get(), &size) || patch->offset < 0) return -7;
    // The value takes two bytes: a file that ends before them is too short to be patched.
    if (size.QuadPart < static_cast<LONGLONG>(patch->offset) + 2) return -8;
    LARGE_INTEGER at{};
    at.QuadPart = patch->offset;
    unsigned char bytes[2];
    DWORD done = 0;
    if (!SetFilePointerEx(h.get(), at, nullptr, FILE_BEGIN) ||
        !ReadFile(h.get(), bytes, 2, &done, nullptr) || done != 2)
      return -7;
    // The low byte comes first: bytes 34 12 are 0x1234. The cast to 16 bits makes FF FF equal -1,
    // the same value that &HFFFF has in the entry.
    const auto value = static_cast<std::int16_t>(bytes[0] | (bytes[1] << 8));
    // Finding the new value means that an earlier run has patched the file; it passes here and
    // returns 0 without a write.
    if (value != patch->oldValue && value != patch->newValue) return patch->tolerant ? 0 : -9;
    if (value == patch->newValue) return 0;
    // Unsigned bits keep the sign out of the shift: -2 is 0xFFFE and is written as FE FF.
    const auto bits = static_cast<std::uint16_t>(patch->newValue);
    const unsigned char out[2] = {static_cast<unsigned char>(bits & 0xFF),
                                  static_cast<unsigned char>(bits >> 8)};
    // Reading has moved the file position two bytes on, so without this second positioning the
    // value would land behind the one just checked.
    if (!SetFilePointerEx(h.get(), at, nullptr, FILE_BEGIN) ||
        !WriteFile(h.get(), out, 2, &done, nullptr) || done != 2)
      return -7;
    return 0;
  });
}

int cAddonCFG::InstallSimObjFile(const std::string& entry) {
  return Guarded([&] {
    SwapEntry swap;
    if (ParseSwapEntry(entry, swap) != SwapParse::Ok) return -5;
    const std::string folder = JoinBelow(values().FSPath, swap.folder);
    const std::string file = folder + "\\" + swap.file;
    // A missing target is shown to the user but returns 0, so the remaining entries still run and
    // the activation does not fail.
    if (!FolderExists(folder) || !FileExists(file)) {
      dialogs().Show("Error while modify SimObj file:\n" + scnname +
                         "\nRGW expect a SimObj MDL File for this Addon!\n"
                         "To prevent double Jetways the config need to be replace.\n"
                         "But SimObject or Addonconfig could not be found",
                     "Error Modify SimObj Addonfiles", MessageIcon::Error);
      return 0;
    }
    const std::string product = srcPath + "\\" + swap.file;
    // Checked before the add-on's file is touched, so a missing product file leaves it as it was.
    if (!FileExists(product)) return -10;
    if (!ClearAttributes(file)) return -3;
    const std::string backup = folder + "\\" + SwapBackupName(swap.file);
    // Copied only when no backup exists; after a first run the file is already the product's, and
    // the backup holds the add-on's own.
    if (!FileExists(backup) && CopyOver(file, backup) != 0) return -4;
    return CopyOver(product, file) == 0 ? 0 : -7;
  });
}

int cAddonCFG::RestoreSimObjFile(const std::string& entry) {
  return Guarded([&] {
    SwapEntry swap;
    const SwapParse parsed = ParseSwapEntry(entry, swap);
    if (parsed == SwapParse::Malformed) return -5;
    // InstallSimObjFile refuses an entry with a blank folder and so swaps nothing for it; here it
    // is simply skipped.
    if (parsed == SwapParse::EmptyFolder) return 0;
    const std::string folder = JoinBelow(values().FSPath, swap.folder);
    const std::string file = folder + "\\" + swap.file;
    const std::string backup = folder + "\\" + SwapBackupName(swap.file);
    // Without a backup there is nothing to give back, which also makes a second restore end
    // quietly.
    if (!FolderExists(folder) || !FileExists(backup)) return 0;
    if (!ClearAttributes(file)) return -3;
    // The backup is the add-on's only copy of its own file: it goes once it is back in place.
    if (CopyOver(backup, file) != 0) return -4;
    return DeleteToBin(backup) == 0 ? 0 : -4;
  });
}

int cAddonCFG::DeaktivateAddon() {
  try {
    auto fail = [&](const std::string& first, const std::string& entry, const char* ext,
                    int code) {
      dialogs().Show(first + "\n" + scnname + "\nAddonfile <" + entry + ext + "> errorcode:" +
                         std::to_string(code),
                     "Error Deactivate Airport", MessageIcon::Error);
      return code;
    };
    // Disabled files lie in the add-on's folder, which only a search that found it names.
    const bool placeKnown = pathfound == kAddonFound && !destPath.empty();
    // Only disabled files are renamed back here; replaced, added, copied and patched files are not
    // undone by this method. With an unknown place the entries count as done.
    for (const std::string& e : DisableFile)
      if (int c = placeKnown ? RestoreAddonFile(e) : 0)
        return fail("Error while restore scenery:", e, ".BGL", c);
    const SodeRoots none;
    const SodeRoots& sode = ctx_.sode ? *ctx_.sode : none;
    if (sode.Any()) {
      for (const std::string& e : SodeFile) {
        for (const std::string* root : {&sode.SodeRootOld, &sode.SodeRootNew}) {
          const int r = RestoreSodeFile(*root, e, scnname);
          if (r < 0)
            dialogs().Show("Error while restore Sode Configfile:\n" + scnname + "\nAddonfile <" +
                               e + ".BGL> errorcode:" + std::to_string(r),
                           "Error Deactivate Airport", MessageIcon::Information);
        }
      }
    }
    // These folders hang below FSPath, not destPath, so they are restored even when the add-on's
    // own place is unknown.
    for (const std::string& e : SimObjFile)
      if (int c = RestoreSimObjFile(e)) return fail("Error while restore SimObj file:", e, ".MDL", c);
    return 0;
  } catch (const std::exception& ex) {
    dialogs().Show(std::string("Error in Deaktivate Airportaddon: ") + ex.what(),
                   "Application Error", MessageIcon::Error);
    return -1;
  }
}

}  // namespace rgw::manager
