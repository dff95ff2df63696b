// A simulator folder for tests and the sample session: a folder (a new temporary one unless
// given) holding Modules\Main.DLL, the simulator's main library whose version resource says
// product version 9.1, plus whatever the caller lays out. A temporary folder is removed again
// when the object goes.
#pragma once

#include <string>

namespace rgw::fs9 {

class SimFolder {
 public:
  // A new, empty temporary folder with Modules\Main.DLL. `path()` is empty on failure.
  static SimFolder CreateTemp();
  // Lays out Modules\Main.DLL in an existing folder (kept when the object goes).
  static SimFolder Prepare(const std::string& folder);

  SimFolder(SimFolder&& other) noexcept;
  SimFolder& operator=(SimFolder&& other) noexcept;
  SimFolder(const SimFolder&) = delete;
  SimFolder& operator=(const SimFolder&) = delete;
  ~SimFolder();

  const std::string& path() const { return path_; }  // no trailing backslash
  bool ok() const { return !path_.empty(); }

  // Copies a file to Modules\<name> (name defaults to the source's file name).
  bool AddModule(const std::string& source, const std::string& name = "");
  // Copies a file to the relative path (folders are created).
  bool CopyFileTo(const std::string& source, const std::string& relative);
  // Writes text to the relative path (folders are created).
  bool WriteFile(const std::string& relative, const std::string& content);
  std::string ReadFile(const std::string& relative) const;
  bool MakeFolders(const std::string& relative);

  // A file of the stand-in (Main.DLL's source image, test modules) found beside the running
  // program or in ..\bin; empty when not found.
  static std::string FindSupportFile(const std::string& name);

 private:
  SimFolder(std::string path, bool temporary) : path_(std::move(path)), temporary_(temporary) {}
  std::string path_;
  bool temporary_ = false;
};

}  // namespace rgw::fs9
