// The files an airport package description makes, as bytes with their places in the product
// folder: the package with its airport header and scenery, its companions, its add-on
// compatibility file, its variation data files, object libraries and textures.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "package_description.h"

namespace rgw::package {

// The folders of the product folder that hold these files; the tool owns them in the image.
inline constexpr const char* kProductDataFolders[] = {"AIRPORT", "DATA", "SCENERY", "TEXTURE"};

struct ProductFile {
  std::string path;  // relative to the product folder, "\"-separated (AIRPORT\RGWA_....BGL)
  std::string bytes;
};

// The package file: the scenery file head, the airport header the manager reads, then the
// scenery text.
std::string PackageBytes(const PackageDescription& d);
// A scenery file without an airport header (a companion, an object library).
std::string SceneryFileBytes(const Lines& scenery);
// An 8 x 8 bitmap of one colour, 24 bits a pixel.
std::string BitmapBytes(const std::array<std::uint8_t, 3>& colour);
// The lines, each followed by CR LF.
std::string TextBytes(const Lines& lines);

// Every file of the description, in a fixed order: AIRPORT, DATA, SCENERY, TEXTURE.
std::vector<ProductFile> ProductFiles(const PackageDescription& d);

}  // namespace rgw::package
