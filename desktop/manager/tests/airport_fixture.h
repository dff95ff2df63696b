// A product folder with AIRPORT, SCENERY and DATA for the airport tests, the context its
// airports work in, and airport package files built byte by byte.
#pragma once

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/file_search.h"
#include "library_fixture.h"
#include "manager/airport_records.h"
#include "recording_dialogs.h"

namespace rgw::manager::test {

template <typename T>
std::string Bytes(T value) {
  std::string b(sizeof value, '\0');
  std::memcpy(b.data(), &value, sizeof value);
  return b;
}

// A package file as the header reader sees it: 159 bytes that are never read, the name after
// the first ">", "<" and the ID, then the version record after the ">1904>" marker.
struct PackageBytes {
  std::string name = "EDDF Frankfurt";
  std::string id = "0006";
  std::optional<std::uint32_t> rawVersion = std::nullopt;  // the version word itself (0xFFE20089: none)
  float version = 2.5f;
  std::int16_t flag = 0x30;
  bool marker = true;
  std::string before = "junk";  // between the scan start and the first ">"

  std::string Build() const {
    std::string b(159, 'x');
    b += before + ">" + name + "<" + id + "ABCDEF";  // the scan goes on 11 bytes after "<"
    b += "q>r>>19";                                    // ">" that start no marker
    if (marker) {
      b += ">1904>" + std::string(10, 'v');
      b += rawVersion ? Bytes(*rawVersion) : Bytes(version);
      b += Bytes(flag);
    }
    return b + std::string(40, 't');
  }
};

// A product folder with AIRPORT, SCENERY and DATA, and the context its airports work in.
struct AirportFolder {
  SimFolder sim;
  RecordingDialogs dialogs;
  cScnCfg library{sim.values, dialogs};
  SodeRoots sode;
  std::string deactError;
  AddonContext context{&sim.values, &dialogs, &library, &sode, &deactError};

  explicit AirportFolder(std::uint16_t fsType = kFSTypeFS2004) : sim(fsType) {
    CreateDirectoryA(Airport("").c_str(), nullptr);
    CreateDirectoryA(App("DATA").c_str(), nullptr);
  }
  std::string App(const std::string& name) const { return sim.values.AppPath + "\\" + name; }
  std::string Airport(const std::string& name) const { return sim.values.AirportPath + "\\" + name; }
  std::string Scenery(const std::string& name) const { return sim.values.SceneryPath + "\\" + name; }

  // A package in AIRPORT, read into a new airport.
  std::unique_ptr<cAirport> Package(const std::string& file, const PackageBytes& bytes = {}) {
    EXPECT_TRUE(rgw::test::WriteFileBytes(Airport(file), bytes.Build()));
    auto apt = std::make_unique<cAirport>(context);
    EXPECT_TRUE(apt->init(sim.values.AirportPath, file));
    apt->ReadCfGFile();
    return apt;
  }
  // A library area that holds the add-on (its SCENERY folder carries the package's marker file).
  void AddonArea(const std::string& filename) {
    sim.MakeArea("Addon\\" + filename, true);
    ASSERT_TRUE(rgw::test::WriteFileBytes(sim.temp / ("Addon\\" + filename + "\\SCENERY\\" + filename + ".TXT"), ""));
    cScnCfgEntry area;
    area.Title = "Addon";
    area.active = true;
    area.Pfad = sim.temp / ("Addon\\" + filename);
    library.SCNDIR.push_back(area);
  }
  std::vector<std::string> SceneryFiles() const {
    std::vector<std::string> names;
    for (const FoundEntry& e : FindEntries(Scenery("*.*"), kFileMask)) names.push_back(e.name);
    std::sort(names.begin(), names.end());
    return names;
  }
};

}  // namespace rgw::manager::test
