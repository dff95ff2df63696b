// The order of the removal: the machine-wide keys in the native view, the per-user key, the
// same keys under Wow6432Node, the per-user key again, then the folder.
#include "removal.h"

#include <windows.h>

#include <optional>

#include "delete_folder.h"
#include "product_folder.h"
#include "registry_removal.h"
#include "removal_keys.h"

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

}  // namespace

RemovalResults RunRemoval() {
  RemovalResults r;
  std::optional<std::string> sid = CurrentUserSid();

  Mark(r, RemoveKey(HKEY_LOCAL_MACHINE, kProductKey));
  Mark(r, RemoveKey(HKEY_LOCAL_MACHINE, kInstallerKey, &r.simFolder));
  RemoveUserKeys(r, sid);

  Mark(r, RemoveKey(HKEY_LOCAL_MACHINE, kProductKeyWow));
  Mark(r, RemoveKey(HKEY_LOCAL_MACHINE, kInstallerKeyWow, &r.simFolder));
  RemoveUserKeys(r, sid);

  if (r.registry == kNoResult) r.registry = kNotFound;

  std::optional<std::string> folder = ProductFolderOf(r.simFolder);
  FolderState state = folder ? ProductFolderState(*folder) : FolderState::Missing;
  if (state == FolderState::Missing)
    r.files = kNotFound;
  else if (state == FolderState::Link)
    r.files = kError;  // a link is never followed into another folder
  else
    r.files = DeleteFolder(*folder) ? kDeleted : kError;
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
