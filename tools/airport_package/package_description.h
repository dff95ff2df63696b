// The readable description of an airport package, from which the build makes the package
// and the files that go with it in the product folder. Plain C++ (the build runs the tool on
// the build machine; the tests run the same code under Wine).
//
// The description is a text of sections. A line "[section]" opens one; in the key sections a
// line is "key = value" and "#" starts a comment; a text section is taken line by line as it
// stands (comments included), its trailing empty lines dropped.
//
//   [package]                 key section: the airport package AIRPORT\<file>.BGL
//     file = RGWA_XRGW_SMP    package name, the pattern RGWA_????_???
//     name = XRGW Sample      airport name: begins with the 4-letter ICAO code; no "<" or ">"
//     id = 9001               package identifier, 4 characters
//     version = 1.0           package version (a number), or "none" for a package without one
//     simulators = FS9 FSX    which simulators the package is for (at least one)
//   [scenery]                 text: the scenery words the package carries (the stand-in
//                             simulator's scenario form, without an aircraft line)
//   [companion FS9]           text: the scenery of the FS2004 companion AIRPORT\RGW9_....BGL
//   [companion FSX]           text: the scenery of the FSX companion AIRPORT\RGWX_....BGL
//   [addon]                   text: the add-on compatibility file AIRPORT\<file>.CFG
//   [data A]                  text: the variation data file DATA\DATA_<id>.A (one per letter)
//   [library NAME.BGL]        text: the scenery of an object library SCENERY\NAME.BGL
//   [texture NAME]            key section: TEXTURE\NAME.BMP (day) and NAME_LM.BMP (night),
//     day = 230 190 20        8 x 8 pixels of one colour each (red, green, blue, 0 to 255)
//     night = 60 50 10
//
// Text files are written with CR LF after every line.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace rgw::package {

using Lines = std::vector<std::string>;

struct Texture {
  std::string name;
  std::array<std::uint8_t, 3> day{}, night{};
};

struct NamedText {
  std::string name;  // the section's argument: a simulator, a variation letter, a file name
  Lines lines;
};

struct PackageDescription {
  std::string file, name, id;
  std::optional<float> version;  // none: the package carries no version
  bool fs9 = false, fsx = false;
  Lines scenery;
  std::vector<NamedText> companions;  // name "FS9" or "FSX"
  std::optional<Lines> addon;
  std::vector<NamedText> data;        // name: the variation letter
  std::vector<NamedText> libraries;   // name: the file name in SCENERY
  std::vector<Texture> textures;
};

// Reads the description; false with `error` ("line N: ...") on anything it does not take.
bool ParseDescription(const std::string& text, PackageDescription& out, std::string& error);

}  // namespace rgw::package
