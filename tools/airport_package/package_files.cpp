// The bytes of the product's airport files.
#include "package_files.h"

#include <cstddef>
#include <cstring>

#include "manager/airport_package.h"

namespace rgw::package {
namespace {

using rgw::manager::AirportPackageHeader;
using rgw::manager::SceneryFileHead;

// Writes the value's memory as it stands, so numbers get the machine's byte order. A text that is
// too short grows with zeros, which also fills any gap before `at`; bytes already there are
// overwritten. memcpy is used because `at` need not be aligned for T.
template <typename T>
void Put(std::string& bytes, std::size_t at, const T& value) {
  if (bytes.size() < at + sizeof value) bytes.resize(at + sizeof value, '\0');
  std::memcpy(bytes.data() + at, &value, sizeof value);
}

template <typename T>
void Append(std::string& bytes, const T& value) {
  Put(bytes, bytes.size(), value);
}

// The head at byte 0 and the scenery text at `at`.
void PutScenery(std::string& bytes, std::size_t at, const Lines& scenery) {
  // Built first because the head records its length, line ends included.
  const std::string text = TextBytes(scenery);
  SceneryFileHead head{};
  std::memcpy(head.magic, rgw::manager::kSceneryFileMagic, sizeof head.magic);
  head.headVersion = rgw::manager::kSceneryFileVersion;
  head.sceneryOffset = static_cast<std::uint32_t>(at);
  head.sceneryLength = static_cast<std::uint32_t>(text.size());
  Put(bytes, 0, head);
  // Both callers pass an `at` that is the size reached by now, so this changes nothing for them. A
  // smaller `at` would cut off bytes already written, a larger one would be filled with zeros.
  bytes.resize(at, '\0');
  bytes += text;
}

#pragma pack(push, 1)
// Packed, since otherwise two padding bytes after type would move fileSize to offset 4 and make
// the struct 16 bytes. The asserts below hold the layout that the file format requires.
struct BitmapFileHeader {
  char type[2];  // "BM"
  std::uint32_t fileSize;
  std::uint32_t reserved;
  std::uint32_t pixelOffset;
};
struct BitmapInfoHeader {
  std::uint32_t size;  // 40
  std::int32_t width, height;
  std::uint16_t planes, bitCount;
  std::uint32_t compression, imageSize;
  std::int32_t xPixelsPerMetre, yPixelsPerMetre;
  std::uint32_t coloursUsed, coloursImportant;
};
#pragma pack(pop)
static_assert(offsetof(BitmapFileHeader, fileSize) == 2);
static_assert(offsetof(BitmapFileHeader, reserved) == 6);
static_assert(offsetof(BitmapFileHeader, pixelOffset) == 10);
static_assert(sizeof(BitmapFileHeader) == 14);
static_assert(offsetof(BitmapInfoHeader, width) == 4);
static_assert(offsetof(BitmapInfoHeader, height) == 8);
static_assert(offsetof(BitmapInfoHeader, planes) == 12);
static_assert(offsetof(BitmapInfoHeader, bitCount) == 14);
static_assert(offsetof(BitmapInfoHeader, compression) == 16);
static_assert(offsetof(BitmapInfoHeader, imageSize) == 20);
static_assert(offsetof(BitmapInfoHeader, xPixelsPerMetre) == 24);
static_assert(offsetof(BitmapInfoHeader, yPixelsPerMetre) == 28);
static_assert(offsetof(BitmapInfoHeader, coloursUsed) == 32);
static_assert(offsetof(BitmapInfoHeader, coloursImportant) == 36);
static_assert(sizeof(BitmapInfoHeader) == 40);

// Changing this needs a row of side * 3 bytes that is a multiple of 4, which BitmapBytes asserts.
constexpr int kBitmapSide = 8;

}  // namespace

std::string TextBytes(const Lines& lines) {
  std::string bytes;
  for (const std::string& l : lines) bytes += l + "\r\n";
  return bytes;
}

// The text starts directly behind the head, so the offset recorded in it is the head's own size.
std::string SceneryFileBytes(const Lines& scenery) {
  std::string bytes;
  PutScenery(bytes, sizeof(SceneryFileHead), scenery);
  return bytes;
}

// Built front to back, with each position measured from the one before: "<" gives the marker's
// place, the marker gives the version and flags, and the end gives the scenery's offset. The
// constants come from the manager's header, so writer and reader share one layout.
std::string PackageBytes(const PackageDescription& d) {
  using H = AirportPackageHeader;
  // The head, zeros up to the scan start, then ">" name "<" ID.
  std::string bytes(H::kScanStart, '\0');
  bytes += ">" + d.name + "<";
  // The index of "<", the last byte so far; it must be taken before the ID is added. The resize
  // below counts from it and would cut the ID if kAfterNameMark were under 5 ("<" and four
  // characters).
  const std::size_t open = bytes.size() - 1;
  bytes += d.id;
  // The version record right where the scan goes on after the ID.
  bytes.resize(open + H::kAfterNameMark, '\0');
  const std::size_t marker = bytes.size();
  bytes += H::kVersionMarker;
  if (d.version) {
    // Put fills any gap between the marker and the version with zeros.
    Put(bytes, marker + H::kVersionOffset, *d.version);
    // The flags are combined, so a package for both simulators carries both.
    const std::int16_t flags = static_cast<std::int16_t>((d.fs9 ? H::kFS2004Flag : 0) | (d.fsx ? H::kFSXFlag : 0));
    Put(bytes, marker + H::kFlagOffset, flags);
  } else {
    // A package without a version counts as an FS2004 package.
    Put(bytes, marker + H::kVersionOffset, H::kNoVersion);
    Put(bytes, marker + H::kFlagOffset, std::int16_t{0});
  }
  // Comes last because only now is the scenery's offset known. The head goes over the zeros at the
  // start, while the text is added at the end.
  PutScenery(bytes, bytes.size(), d.scenery);
  return bytes;
}

std::string BitmapBytes(const std::array<std::uint8_t, 3>& colour) {
  constexpr std::uint32_t rowBytes = kBitmapSide * 3;  // a multiple of 4: no row padding
  static_assert(rowBytes % 4 == 0);
  constexpr std::uint32_t pixels = rowBytes * kBitmapSide;
  // 14 + 40 = 54, where the pixels start. With 8 rows of 24 bytes, 192 in all, the file has 246
  // bytes.
  constexpr std::uint32_t offset = sizeof(BitmapFileHeader) + sizeof(BitmapInfoHeader);
  BitmapFileHeader file{{'B', 'M'}, offset + pixels, 0, offset};
  // One plane, 24 bits a pixel, no compression and no palette. 2835 pixels per metre is about 72
  // per inch.
  BitmapInfoHeader info{sizeof(BitmapInfoHeader), kBitmapSide, kBitmapSide, 1, 24, 0, pixels, 2835, 2835, 0, 0};
  std::string bytes;
  Append(bytes, file);
  Append(bytes, info);
  // One run over all 64 pixels is enough: rows have no padding, and their order does not show in a
  // single colour.
  for (int i = 0; i < kBitmapSide * kBitmapSide; ++i) {
    // Pixels are stored blue, green, red.
    bytes += static_cast<char>(colour[2]);
    bytes += static_cast<char>(colour[1]);
    bytes += static_cast<char>(colour[0]);
  }
  return bytes;
}

// Only builds the bytes in memory; the tool's main turns the backslashes into slashes and writes
// the files. Within a group the files keep the description's order.
std::vector<ProductFile> ProductFiles(const PackageDescription& d) {
  std::vector<ProductFile> files;
  files.push_back({std::string("AIRPORT\\") + d.file + ".BGL", PackageBytes(d)});
  for (const NamedText& c : d.companions) {
    // The companion's name: the package's with RGWA replaced by RGW9 (FS2004) or RGWX (FSX).
    const std::string name = (c.name == "FS9" ? "RGW9" : "RGWX") + d.file.substr(4);
    files.push_back({"AIRPORT\\" + name + ".BGL", SceneryFileBytes(c.lines)});
  }
  // Tests that the section was given, not that it has lines; an empty one makes a file of 0 bytes.
  if (d.addon) files.push_back({"AIRPORT\\" + d.file + ".CFG", TextBytes(*d.addon)});
  for (const NamedText& v : d.data) files.push_back({"DATA\\DATA_" + d.id + "." + v.name, TextBytes(v.lines)});
  // The name already carries its .BGL ending, which the reader demanded.
  for (const NamedText& l : d.libraries) files.push_back({"SCENERY\\" + l.name, SceneryFileBytes(l.lines)});
  for (const Texture& t : d.textures) {
    files.push_back({"TEXTURE\\" + t.name + ".BMP", BitmapBytes(t.day)});
    files.push_back({"TEXTURE\\" + t.name + "_LM.BMP", BitmapBytes(t.night)});
  }
  return files;
}

}  // namespace rgw::package
