// Finding the SODE generations and swapping an add-on's SODE configuration file.
#include "manager/sode.h"

#include "common/file_operations.h"
#include "common/special_folders.h"
#include "manager/addon_entries.h"
#include "manager/manager_files.h"

namespace rgw::manager {

SodeRoots FindSodeIn(const std::string& fsPath, const std::string& commonAppData) {
  SodeRoots roots;
  if (FileExists(fsPath + "\\SODE\\SimObjectDisplayEngine.EXE"))
    roots.SodeRootOld = fsPath + "\\SODE";
  if (!commonAppData.empty() && FolderExists(commonAppData + "\\12bPilot\\SODE"))
    roots.SodeRootNew = commonAppData + "\\12bPilot\\SODE";
  return roots;
}

SodeRoots FindSode(const ManagerValues& values) {
  return FindSodeIn(values.FSPath, GetSpecialFolder(kCommonAppData));
}

int InstallSodeFile(const std::string& root, const std::string& entry,
                    const std::string& /*addonName*/, const ManagerValues& values) {
  if (root.empty() || !FolderExists(root)) return 0;
  SwapEntry swap;
  if (ParseSwapEntry(entry, swap) != SwapParse::Ok) return -1;
  const std::string folder = JoinBelow(root, swap.folder);
  const std::string file = folder + "\\" + swap.file;
  if (!FolderExists(folder) || !FileExists(file)) return 0;
  const std::string product = values.AirportPath + "\\SODE\\" + swap.file;
  if (!FileExists(product)) return -1;
  ClearAttributes(file);
  // Without its backup the add-on's own file would be lost by the swap.
  const std::string backup = folder + "\\" + SwapBackupName(swap.file);
  if (!FileExists(backup) && CopyOver(file, backup) != 0) return -2;
  return CopyOver(product, file) == 0 ? kSodeSwapped : -2;
}

int RestoreSodeFile(const std::string& root, const std::string& entry,
                    const std::string& /*addonName*/) {
  if (root.empty() || !FolderExists(root)) return 0;
  SwapEntry swap;
  if (ParseSwapEntry(entry, swap) != SwapParse::Ok) return -1;
  const std::string folder = JoinBelow(root, swap.folder);
  const std::string file = folder + "\\" + swap.file;
  const std::string backup = folder + "\\" + SwapBackupName(swap.file);
  if (!FolderExists(folder) || !FileExists(backup)) return 0;
  ClearAttributes(file);
  // The backup is the add-on's only copy of its file: it goes only once it is back in place.
  if (CopyOver(backup, file) != 0) return -2;
  DeleteToBin(backup);
  return kSodeSwapped;
}

}  // namespace rgw::manager
