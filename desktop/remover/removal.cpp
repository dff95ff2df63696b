// The order of the removal: the product key and the per-user key in the native view, the
// same under Wow6432Node, reading the simulator folder from both installer's keys on the
// way; then the folder; then the installer's keys unless the folder stayed behind.
#include "removal.h"

#include <windows.h>

#include "delete_folder.h"
#include "product_folder.h"
#include "registry_removal.h"
#include "removal_keys.h"
#include "self_copy.h"

namespace rgw::remover {
namespace {

void Mark(RemovalResults& r, KeyRemoval k) {
  if (k == KeyRemoval::Deleted) r.registry = kDeleted;
}

// The per-user settings key, for the running user: in HKEY_CURRENT_USER and in the user's
// own hive under HKEY_USERS (the same key when the user's profile is the one loaded there).
void RemoveUserKeys(RemovalResults& r, const std::optional<std::string>& sid) {
  Mark(r, RemoveKey(HKEY_CURRENT_USER, kUserSettingsKey));
  if (sid) Mark(r, RemoveKey(HKEY_USERS, *sid + "\\" + std::string(kUserSettingsKey)));
}

std::string SimFolderFromInstallerKeys(bool* nativeOpened = nullptr, bool* wowOpened = nullptr) {
  std::string f;
  bool native = ReadSimFolder(HKEY_LOCAL_MACHINE, kInstallerKey, f);
  bool wow = ReadSimFolder(HKEY_LOCAL_MACHINE, kInstallerKeyWow, f);  // replaces the native value
  if (nativeOpened) *nativeOpened = native;
  if (wowOpened) *wowOpened = wow;
  return f;
}

}  // namespace

std::optional<std::string> ProductFolderToRemove() {
  std::optional<std::string> folder = ProductFolderOf(SimFolderFromInstallerKeys());
  if (!folder || ProductFolderState(*folder) != FolderState::Folder) return std::nullopt;
  return folder;
}

RemovalResults RunRemoval() {
  RemovalResults r;
  std::optional<std::string> sid = CurrentUserSid();

  Mark(r, RemoveKey(HKEY_LOCAL_MACHINE, kProductKey));
  RemoveUserKeys(r, sid);
  Mark(r, RemoveKey(HKEY_LOCAL_MACHINE, kProductKeyWow));
  RemoveUserKeys(r, sid);
  bool native = false, wow = false;
  r.simFolder = SimFolderFromInstallerKeys(&native, &wow);

  std::optional<std::string> folder = ProductFolderOf(r.simFolder);
  FolderState state = folder ? ProductFolderState(*folder) : FolderState::Missing;
  if (state == FolderState::Missing) {
    r.files = kNotFound;
  } else if (state == FolderState::Link) {
    r.files = kError;  // a link is never followed into another folder
  } else {
    LeaveFolder(*folder);  // this program's own current folder would keep it
    r.files = DeleteFolder(*folder) ? kDeleted : kError;
  }

  r.installerKeyKept = r.files == kError && (native || wow);
  if (!r.installerKeyKept) {
    if (native) Mark(r, RemoveKey(HKEY_LOCAL_MACHINE, kInstallerKey));
    if (wow) Mark(r, RemoveKey(HKEY_LOCAL_MACHINE, kInstallerKeyWow));
  }
  // Nothing deleted: nothing was there, or the only key left is the one kept for the folder.
  if (r.registry == kNoResult) r.registry = r.installerKeyKept ? kError : kNotFound;
  return r;
}

std::string_view RemovalMessage(std::string_view files, std::string_view registry) {
  bool f = files == kDeleted, g = registry == kDeleted;
  if (!f && !g) return "Ramp Ground Works couldn't be deleted!";
  if (!f) return "Ramp Ground Works removed from registry!";
  if (!g) return "Ramp Ground Works removed from hard-drive!";
  return "Ramp Ground Works removed from registry and hard-drive!";
}

}  // namespace rgw::remover
