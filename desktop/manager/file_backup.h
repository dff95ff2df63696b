// Backups of the simulator's own files before the manager rewrites them: a copy through the
// shell beside the original, read back and compared, so that a rewrite only follows a backup
// that really holds the old content.
#pragma once

#include <string>

namespace rgw::manager {

// The whole content of a file; false when it cannot be opened or read to its end.
bool ReadWholeFile(const std::string& path, std::string& bytes);

// Copies the file to the backup path (replacing an older backup of that name) and checks that
// the backup holds the same bytes. On failure *why is a description for the user.
bool BackupChecked(const std::string& path, const std::string& backup, std::string* why);

}  // namespace rgw::manager
