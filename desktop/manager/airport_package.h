// The product's scenery files as they are laid out byte by byte: an airport package
// RGWA_????_???.BGL (and its companion files and the object library, which share the head
// below). The manager reads only the airport header of a package, from kScanStart on; the
// head in front of it tells the stand-in simulator where the scenery the package carries
// begins. Plain C++ with no Windows header: the build's package tool (tools/airport_package)
// writes what the manager reads with the same definitions.
#pragma once

#include <cstddef>
#include <cstdint>

namespace rgw::manager {

// The bytes of the package header that the manager reads: where the scan starts, the marker
// that precedes the version record and the word that stands for "no version".
//   kScanStart: ">" name "<" ID (4 bytes), the scan goes on 11 bytes after "<";
//   then ">1904>", and 16 bytes after its ">" the version (32-bit real, or kNoVersion) and
//   20 bytes after it the simulator flags (16 bits).
struct AirportPackageHeader {
  static constexpr std::size_t kScanStart = 159;
  static constexpr std::size_t kIdLength = 4;
  static constexpr std::size_t kAfterNameMark = 11;  // the scan goes on here after "<"
  static constexpr char kVersionMarker[] = ">1904>";
  static constexpr std::size_t kVersionOffset = 16;  // from the marker's ">"
  static constexpr std::size_t kFlagOffset = 20;
  static constexpr std::uint32_t kNoVersion = 0xFFE20089;
  static constexpr std::int16_t kFS2004Flag = 0x10;
  static constexpr std::int16_t kFSXFlag = 0x20;
};

// The head of every scenery file of ours, at byte 0 (the manager never reads it): the
// scenery the file carries is a text of scenery words (the stand-in simulator's scenario
// form, without an aircraft line) at sceneryOffset, sceneryLength bytes long. Little-endian.
struct SceneryFileHead {
  char magic[8];               // kSceneryFileMagic
  std::uint32_t headVersion;   // kSceneryFileVersion
  std::uint32_t sceneryOffset; // from the file's start
  std::uint32_t sceneryLength;
  std::uint32_t reserved;      // 0
};
static_assert(offsetof(SceneryFileHead, magic) == 0);
static_assert(offsetof(SceneryFileHead, headVersion) == 8);
static_assert(offsetof(SceneryFileHead, sceneryOffset) == 12);
static_assert(offsetof(SceneryFileHead, sceneryLength) == 16);
static_assert(offsetof(SceneryFileHead, reserved) == 20);
static_assert(sizeof(SceneryFileHead) == 24);
static_assert(sizeof(SceneryFileHead) <= AirportPackageHeader::kScanStart);

inline constexpr char kSceneryFileMagic[8] = {'R', 'G', 'W', 'S', 'C', 'E', 'N', 'E'};
inline constexpr std::uint32_t kSceneryFileVersion = 1;

}  // namespace rgw::manager
