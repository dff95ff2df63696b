// The description reader: sections, key lines, text lines, and the checks that keep the
// files made from it readable by the manager.
#include "package_description.h"

#include <cctype>
#include <cstdlib>
#include <sstream>

namespace rgw::package {
namespace {

// Only blanks and tabs go; a carriage return stays, which is why Line removes it before trimming.
// When a text is all blanks, a meets b and the result is empty.
std::string Trim(const std::string& s) {
  std::size_t a = 0, b = s.size();
  while (a < b && (s[a] == ' ' || s[a] == '\t')) ++a;
  while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t')) --b;
  return s.substr(a, b - a);
}

// Used to compare names without regard to case. The step through unsigned char matters because
// toupper is undefined for negative values, which a plain char above 0x7F can have.
std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// A file name that stays in its folder: no path separators, no drive, nothing outside ASCII.
bool PlainFileName(const std::string& name) {
  // "." and ".." pass the character test below but name folders, so they are refused by
  // themselves.
  if (name.empty() || name == "." || name == "..") return false;
  for (unsigned char c : name)
    if (c < 0x20 || c > 0x7E || std::string("\\/:*?\"<>|").find(static_cast<char>(c)) != std::string::npos)
      return false;
  return true;
}

// RGWA_????_???: the pattern of the manager's package search.
bool PackageName(const std::string& name) {
  // 13 is RGWA_ (5), four characters, an underscore and three characters, as in RGWA_XRGW_SMP. The
  // length is tested first, so that name[9] exists.
  if (name.size() != 13 || name.substr(0, 5) != "RGWA_" || name[9] != '_') return false;
  // The first underscore after the prefix must be the one at index 9, so the four characters in
  // the middle hold none: RGWA_A_BC_SMP has one at 6 and is refused.
  return PlainFileName(name) && name.find('_', 5) == 9;
}

// Takes exactly three numbers: "230 190 20" gives {230, 190, 20}. On failure the colours read so
// far have already been stored in out.
bool ParseColour(const std::string& value, std::array<std::uint8_t, 3>& out) {
  std::istringstream in(value);
  for (std::uint8_t& c : out) {
    // Read as int, since extracting into a uint8_t would take one character instead of a number.
    int v = -1;
    if (!(in >> v) || v < 0 || v > 255) return false;
    c = static_cast<std::uint8_t>(v);
  }
  // Any word after the third number makes the value invalid, so "1 2 3 4" fails.
  std::string rest;
  return !(in >> rest);
}

// None holds until the first header. Package and Texture take key lines; the others collect text
// through text_.
enum class Section { None, Package, Scenery, Companion, Addon, Data, Library, Texture };

// Reads the description as a state machine: Line gets each line in order, Open switches the
// section, Key stores a value, and Finish must come once after the last line for the checks that
// need the whole text. The first failure ends the reading.
class Reader {
 public:
  explicit Reader(PackageDescription& out) : out_(out) {}

  bool Line(std::size_t number, std::string line, std::string& error) {
    number_ = number;
    // Lines are split at the line feed alone, so a CR LF file leaves the carriage return here.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::string trimmed = Trim(line);
    // Tested before the text case, because a header is what ends a text section. A text line that
    // is wholly in square brackets is therefore always taken as a header.
    if (trimmed.size() >= 2 && trimmed.front() == '[' && trimmed.back() == ']')
      return Open(trimmed.substr(1, trimmed.size() - 2), error);
    if (text_) {
      // The untrimmed line is stored, so indentation and "#" survive in text sections.
      text_->push_back(line);
      return true;
    }
    // Everything from the first "#" is cut, so a key's value cannot contain one. Without a "#",
    // find gives npos and substr keeps the whole line.
    const std::string content = Trim(trimmed.substr(0, trimmed.find('#')));
    if (content.empty()) return true;
    // Text sections have returned above, so this is reached only before the first header.
    if (section_ != Section::Package && section_ != Section::Texture)
      return Fail(error, "a line outside any section");
    // The first "=" divides the line; later ones belong to the value.
    const std::size_t eq = content.find('=');
    if (eq == std::string::npos) return Fail(error, "a line that is not key = value");
    return Key(Trim(content.substr(0, eq)), Trim(content.substr(eq + 1)), error);
  }

  bool Finish(std::string& error) {
    // No header follows the last section, so its trailing empty lines are dropped here.
    EndText();
    // Zero makes Fail leave out the line number, as these errors concern the whole description.
    number_ = 0;
    if (out_.file.empty()) return Fail(error, "the [package] section has no file");
    if (out_.name.empty()) return Fail(error, "the [package] section has no name");
    if (out_.id.empty()) return Fail(error, "the [package] section has no id");
    if (!versionSet_) return Fail(error, "the [package] section has no version");
    if (!out_.fs9 && !out_.fsx) return Fail(error, "the [package] section names no simulator");
    // The texture's index, got from its address, finds its entry in textureKeys_. The value 3
    // means both bits, 1 for day and 2 for night, are set.
    for (const Texture& t : out_.textures)
      if (textureKeys_[static_cast<std::size_t>(&t - out_.textures.data())] != 3)
        return Fail(error, "the texture " + t.name + " lacks its day or night colour");
    return true;
  }

 private:
  // Returns false so that a caller can set the error and leave in one statement.
  bool Fail(std::string& error, const std::string& what) {
    error = (number_ ? "line " + std::to_string(number_) + ": " : std::string()) + what;
    return false;
  }

  // Closes the open text section, if there is one. Lines of blanks count as empty; empty lines
  // between others stay.
  void EndText() {
    if (text_)
      while (!text_->empty() && Trim(text_->back()).empty()) text_->pop_back();
    text_ = nullptr;
  }

  // A section that names a file or letter once only.
  template <typename List>
  bool Unique(const List& list, const std::string& name, std::string& error) {
    // Case is ignored because these names end up in Windows file names, where A.BGL and a.bgl are
    // the same file.
    for (const auto& e : list)
      if (Upper(e.name) == Upper(name)) return Fail(error, "the section [" + header_ + "] stands twice");
    return true;
  }

  bool Open(const std::string& header, std::string& error) {
    // Must come before anything is added to the lists: text_ may point into a vector element, and
    // push_back can move the elements.
    EndText();
    header_ = Trim(header);
    // "[data A]" splits into kind "data" and arg "A". A section without an argument that is given
    // one, such as "[package x]", matches no case below and ends as unknown.
    const std::size_t blank = header_.find(' ');
    const std::string kind = header_.substr(0, blank);
    const std::string arg = blank == std::string::npos ? "" : Trim(header_.substr(blank + 1));
    auto once = [&](bool& seen) {
      if (seen) return Fail(error, "the section [" + header_ + "] stands twice");
      seen = true;
      return true;
    };
    if (kind == "package" && arg.empty()) {
      section_ = Section::Package;
      return once(packageSeen_);
    }
    if (kind == "scenery" && arg.empty()) {
      section_ = Section::Scenery;
      text_ = &out_.scenery;
      return once(scenerySeen_);
    }
    if (kind == "addon" && arg.empty()) {
      section_ = Section::Addon;
      if (out_.addon) return Fail(error, "the section [addon] stands twice");
      // The optional is filled even if no line follows, so an empty [addon] section still makes a
      // file.
      out_.addon.emplace();
      text_ = &*out_.addon;
      return true;
    }
    if (kind == "companion") {
      if (arg != "FS9" && arg != "FSX") return Fail(error, "a companion is for FS9 or FSX");
      if (!Unique(out_.companions, arg, error)) return false;
      section_ = Section::Companion;
      out_.companions.push_back({arg, {}});
      // Taken after push_back, when the new element has its final place until the next header.
      text_ = &out_.companions.back().lines;
      return true;
    }
    if (kind == "data") {
      if (arg.size() != 1 || !std::isupper(static_cast<unsigned char>(arg[0])))
        return Fail(error, "a variation is one capital letter");
      if (!Unique(out_.data, arg, error)) return false;
      section_ = Section::Data;
      out_.data.push_back({arg, {}});
      text_ = &out_.data.back().lines;
      return true;
    }
    if (kind == "library") {
      // The length test comes before the substr, whose start would wrap around for names under
      // four characters. Five characters means at least one before the ending.
      if (!PlainFileName(arg) || arg.size() < 5 || Upper(arg.substr(arg.size() - 4)) != ".BGL")
        return Fail(error, "a library is a file name ending in .BGL");
      if (!Unique(out_.libraries, arg, error)) return false;
      section_ = Section::Library;
      out_.libraries.push_back({arg, {}});
      text_ = &out_.libraries.back().lines;
      return true;
    }
    if (kind == "texture") {
      if (!PlainFileName(arg)) return Fail(error, "a texture is a plain file name without its ending");
      if (!Unique(out_.textures, arg, error)) return false;
      section_ = Section::Texture;
      out_.textures.push_back({arg, {}, {}});
      // Keeps textureKeys_ in step with out_.textures; Key and Finish rely on equal indexes.
      textureKeys_.push_back(0);
      return true;
    }
    return Fail(error, "an unknown section [" + header_ + "]");
  }

  // Line calls this only in the package and texture sections. A repeated colour key, like a
  // repeated file or name, replaces the earlier value.
  bool Key(const std::string& key, const std::string& value, std::string& error) {
    if (section_ == Section::Texture) {
      Texture& t = out_.textures.back();
      int& seen = textureKeys_.back();
      if (key != "day" && key != "night") return Fail(error, "a texture has the keys day and night");
      if (!ParseColour(value, key == "day" ? t.day : t.night))
        return Fail(error, "a colour is three numbers from 0 to 255");
      seen |= key == "day" ? 1 : 2;
      return true;
    }
    if (key == "file") {
      if (!PackageName(value)) return Fail(error, "the package file is named RGWA_????_???");
      out_.file = value;
    } else if (key == "name") {
      // "<" and ">" are refused because PackageBytes sets them around the name as its limits.
      if (value.size() < 4 || value.find_first_of("<>") != std::string::npos)
        return Fail(error, "the name begins with the ICAO code and holds no < or >");
      for (unsigned char c : value)
        if (c < 0x20) return Fail(error, "the name holds a control character");
      out_.name = value;
    } else if (key == "id") {
      // The id becomes part of the data files' names, DATA_<id>.A for example.
      if (value.size() != 4 || !PlainFileName(value))
        return Fail(error, "the id has 4 characters that may stand in a file name");
      out_.id = value;
    } else if (key == "version") {
      // Set for "none" too, so that Finish can tell a package declared without a version from a
      // forgotten key.
      versionSet_ = true;
      if (value == "none") {
        out_.version.reset();
      } else {
        char* end = nullptr;
        const float v = std::strtof(value.c_str(), &end);
        // strtof stops at the first character it cannot use, so "1.0b" leaves end at the "b" and
        // fails. An empty value would leave end on the terminator and pass, hence its own test.
        if (value.empty() || *end != '\0') return Fail(error, "the version is a number or none");
        out_.version = v;
      }
    } else if (key == "simulators") {
      // Words in any order, separated by blanks. An empty value sets neither flag, which Finish
      // reports.
      std::istringstream in(value);
      for (std::string s; in >> s;) {
        if (s == "FS9") out_.fs9 = true;
        else if (s == "FSX") out_.fsx = true;
        else return Fail(error, "the simulators are FS9 and FSX");
      }
    } else {
      return Fail(error, "an unknown key " + key);
    }
    return true;
  }

  PackageDescription& out_;
  Section section_ = Section::None;
  // Where text lines go; null outside a text section. It points into out_ and is cleared by
  // EndText.
  Lines* text_ = nullptr;
  std::string header_;
  std::size_t number_ = 0;
  bool packageSeen_ = false, scenerySeen_ = false, versionSet_ = false;
  std::vector<int> textureKeys_;  // per texture: 1 day given, 2 night given
};

}  // namespace

bool ParseDescription(const std::string& text, PackageDescription& out, std::string& error) {
  // Clears what an earlier call left. After a failure, out holds whatever was read up to the bad
  // line.
  out = PackageDescription{};
  Reader reader(out);
  std::size_t number = 0, start = 0;
  // A line feed at the very end starts no further line, as start then equals the size.
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    // The last line may lack its line feed; start then becomes size + 1 and the loop ends.
    if (end == std::string::npos) end = text.size();
    if (!reader.Line(++number, text.substr(start, end - start), error)) return false;
    start = end + 1;
  }
  return reader.Finish(error);
}

}  // namespace rgw::package
