// A fresh temporary folder for one test, removed with everything in it afterwards.
#pragma once

#include <string>

namespace rgw::test {

class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "\\" + name; }

 private:
  std::string path_;
};

// Writes bytes to a file (created or replaced); false on failure.
bool WriteFileBytes(const std::string& path, const std::string& bytes);
// The bytes of a file, or "<missing>" when it cannot be read.
std::string ReadFileBytes(const std::string& path);
// The folder of the running test program.
std::string TestProgramFolder();

}  // namespace rgw::test
