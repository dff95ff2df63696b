// The build's airport package tool: makes the product folder's airport files from a readable
// description (its form: package_description.h).
//
//   airport_package DESCRIPTION PRODUCT_FOLDER
//
// The folders AIRPORT, DATA, SCENERY and TEXTURE of the product folder belong to the tool:
// it creates them, removes the files an earlier run left in them, and writes the files of
// the description. Exit code 0, or 1 with the reason on the error stream.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "package_description.h"
#include "package_files.h"

namespace fs = std::filesystem;

namespace {

int Fail(const std::string& what) {
  std::cerr << "airport_package: " << what << "\n";
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return Fail("usage: airport_package DESCRIPTION PRODUCT_FOLDER");
  const fs::path description = argv[1], product = argv[2];
  std::ifstream in(description, std::ios::binary);
  if (!in) return Fail("cannot read " + description.string());
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  rgw::package::PackageDescription d;
  std::string error;
  if (!rgw::package::ParseDescription(text, d, error)) return Fail(description.string() + ", " + error);

  std::error_code ec;
  for (const char* folder : rgw::package::kProductDataFolders) {
    const fs::path dir = product / folder;
    fs::create_directories(dir, ec);
    if (ec) return Fail("cannot create " + dir.string() + ": " + ec.message());
    for (const fs::directory_entry& e : fs::directory_iterator(dir, ec))
      if (e.is_regular_file()) fs::remove(e.path(), ec);
    if (ec) return Fail("cannot empty " + dir.string() + ": " + ec.message());
  }
  for (const rgw::package::ProductFile& f : rgw::package::ProductFiles(d)) {
    std::string relative = f.path;
    for (char& c : relative)
      if (c == '\\') c = '/';
    const fs::path path = product / relative;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(f.bytes.data(), static_cast<std::streamsize>(f.bytes.size()));
    if (!out.flush()) return Fail("cannot write " + path.string());
  }
  return 0;
}
