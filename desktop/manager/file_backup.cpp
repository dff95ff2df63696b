// Checked backups: shell copy, then a byte comparison of the copy with the original.
#include "manager/file_backup.h"

#include <cstdio>
#include <memory>

#include "common/shell_operations.h"

namespace rgw::manager {
namespace {

// Reads whole files into memory and uses that to prove a backup: BackupChecked reads the original,
// has the shell copy it, reads the copy back and compares the bytes.
struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

}  // namespace

bool ReadWholeFile(const std::string& path, std::string& bytes) {
  FilePtr f(std::fopen(path.c_str(), "rb"));
  if (!f) return false;
  bytes.clear();
  char buffer[16384];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f.get())) > 0) bytes.append(buffer, n);
  // fread returns 0 at the end of the file and on an error alike; ferror tells them apart.
  return !std::ferror(f.get());
}

bool BackupChecked(const std::string& path, const std::string& backup, std::string* why) {
  std::string original, copied;
  if (!ReadWholeFile(path, original)) {
    if (why) *why = "The file " + path + " cannot be read.";
    return false;
  }
  std::string source = path;
  const int shell = ShellCopy(TerminatePathList(source), backup, true);
  // The order counts: after a shell error the backup is not read, so an older backup with equal
  // bytes cannot pass as success.
  if (shell != 0 || !ReadWholeFile(backup, copied) || copied != original) {
    if (why)
      *why = "The backup " + backup + " could not be written" +
             (shell != 0 ? " (shell error " + std::to_string(shell) + ")." : ".");
    return false;
  }
  return true;
}

}  // namespace rgw::manager
