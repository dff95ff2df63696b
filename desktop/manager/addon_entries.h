// The entry forms of the add-on file operations that carry more than a file name: the swap
// entries of SODE and SimObject files ("file,folder[,...]") and the patch entries
// ("file;offset;old;new;tolerant"), and the names under which swapped files are kept.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

namespace rgw::manager {

// An add-on file entry that cannot be taken apart at all; the caller reports it as an
// unexpected error.
class AddonEntryError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct SwapEntry {
  std::string file;    // base name upper-cased, extension lower-cased
  std::string folder;  // trimmed, relative to the root the caller gives
};

enum class SwapParse { Ok, Malformed, EmptyFolder };

// Takes "file,folder[,more]" apart. Malformed: no ",", a "," as the last character, or a file
// name without "."; EmptyFolder: the folder field is blank.
SwapParse ParseSwapEntry(const std::string& entry, SwapEntry& out);

// root + "\" + relative with every "\\" reduced to "\".
std::string JoinBelow(const std::string& root, const std::string& relative);

// The name of a swapped file's backup: its base name up to the first "." + ".ORGbeforeRGW".
std::string SwapBackupName(const std::string& file);

struct PatchEntry {
  std::string file;  // base name of the ".BGL" file
  std::int32_t offset = 0;
  std::int16_t oldValue = 0, newValue = 0;
  bool tolerant = false;
};

// Takes "file;offset;old;new;tolerant" apart. Empty when it has fewer than five fields or a
// ";" ends the text at one of the splits; throws AddonEntryError for a field that is not a
// number (or TRUE/FALSE) of its size.
std::optional<PatchEntry> ParsePatchEntry(const std::string& entry);

// A number of a patch field: decimal, or hexadecimal after "&H"; blanks around it are allowed.
// Empty when the text is no such number or lies outside [low, high]; a hexadecimal number
// may use every bit pattern of the field's width.
std::optional<std::int64_t> ParseFieldNumber(const std::string& text, std::int64_t low,
                                             std::int64_t high, int bits);

}  // namespace rgw::manager
