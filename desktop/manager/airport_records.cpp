// The product airport records: the package header reader, the usability and state tests, the
// list and export lines, and the file work of activation, deactivation and variations.
#include "manager/airport_records.h"

#include <cstring>

#include "common/atomic_file.h"
#include "common/file_operations.h"
#include "common/text_helpers.h"
#include "common/text_lines.h"
#include "manager/file_backup.h"
#include "manager/manager_files.h"

namespace rgw::manager {

namespace {

using H = AirportPackageHeader;

// The text of a failed shell operation or file step: the system's description of its code.
std::string Describe(DWORD code) {
  std::string text = ErrorDescription(code);
  // A code for which the system gives no text still shows up in the box, for example as "Error
  // 1234".
  return text.empty() ? "Error " + std::to_string(code) : text;
}

// The search goes on behind the inserted text, so a replacement that contains the searched text
// cannot loop. The searched text must not be empty.
std::string ReplaceAll(std::string text, std::string_view what, std::string_view with) {
  for (std::size_t at = text.find(what); at != std::string::npos;
       at = text.find(what, at + with.size()))
    text.replace(at, what.size(), with);
  return text;
}

// The header fields the scan gives; valid only when the version marker was met.
struct ScannedHeader {
  std::string name, id;
  // The defaults equal the values set for kNoVersion: version 1 and no flags.
  float version = 1;
  std::int16_t flag = 0;
  bool marker = false;
};

// Copies the bytes because the position need not be aligned for T. No bytes are swapped, so the
// machine must be little-endian too, and the caller must have checked that the value lies inside
// the text.
template <typename T>
T ReadLittleEndian(const std::string& bytes, std::size_t at) {
  T value;
  std::memcpy(&value, bytes.data() + at, sizeof value);
  return value;
}

// Runs through three states: 0 looks for the ">" before the name, 1 collects the name up to "<", 2
// looks for the version marker. If the bytes run out in any of them, marker stays false and init
// rejects the file.
ScannedHeader ScanHeader(const std::string& bytes) {
  ScannedHeader h;
  int state = 0;
  std::size_t at = H::kScanStart;
  while (at < bytes.size()) {
    const char c = bytes[at];
    if (state == 0) {
      if (c == '>') state = 1;
      ++at;
    } else if (state == 1) {
      if (c != '<') {
        h.name += c;
        ++at;
        continue;
      }
      // Near the end of the file substr gives a shorter ID, or an empty one, without failing.
      h.id = bytes.substr(at + 1, H::kIdLength);
      at += H::kAfterNameMark;
      state = 2;
    } else {
      if (c == '>' && bytes.compare(at, std::strlen(H::kVersionMarker), H::kVersionMarker) == 0) {
        // A version record cut off by the file's end is no header.
        if (at + H::kFlagOffset + sizeof(std::int16_t) > bytes.size()) return h;
        // Compared as a bit pattern before it is read as a real number, since this word stands for
        // a missing version.
        if (ReadLittleEndian<std::uint32_t>(bytes, at + H::kVersionOffset) == H::kNoVersion) {
          h.version = 1;
          h.flag = 0;
        } else {
          h.version = ReadLittleEndian<float>(bytes, at + H::kVersionOffset);
          h.flag = ReadLittleEndian<std::int16_t>(bytes, at + H::kFlagOffset);
        }
        h.marker = true;
        break;
      }
      ++at;
    }
  }
  // A package without simulator flags counts as one for FS2004: 0 becomes 16, which is
  // kFS2004Flag, and 1 becomes 17. A value such as 0x20 stays as it is.
  if (h.flag <= 1) h.flag = static_cast<std::int16_t>(h.flag + 16);
  return h;
}

}  // namespace

cAirport::cAirport(const AddonContext& context) : Addon(context), ctx_(context) {}

// Filename is kept without its extension because the names of the .BGL, the .VAR and the companion
// are built from it. Name, ID, icao, version and flags are set only after a valid header, so a
// failed call on a new record leaves Name empty.
bool cAirport::init(const std::string& folder, const std::string& fileName) {
  const std::size_t end = UpperCase(fileName).find(".BGL");
  if (end == std::string::npos) return false;
  Filename = fileName.substr(0, end);
  act = newact = false;
  const std::string path = folder + "\\" + fileName;
  std::string bytes;
  if (!ReadWholeFile(path, bytes)) {
    dialogs().Show("Error open file: " + path, "Read Error!", MessageIcon::Error);
    return false;
  }
  const ScannedHeader h = ScanHeader(bytes);
  if (!h.marker || h.name.empty()) return false;
  Name = h.name;
  ID = h.id;
  icao = Name.substr(0, 4);
  BGLvers = h.version;
  BGLFlag = h.flag;
  return true;
}

bool cAirport::ReadCfGFile() {
  const bool read = Addon.ReadCfGFile(Filename);
  // Set after the read, and also when the read failed.
  Addon.icao = icao;
  return read;
}

bool cAirport::CheckAddon(bool addfiles, bool onStart) {
  return Addon.CheckAddon(Filename, addfiles, onStart) == 0;
}

bool cAirport::IsAddonInstalled() {
  Addonfound = Addon.FindInstAddon(Filename);
  return Addonfound;
}

bool cAirport::FSVersionCheck() const {
  // The high byte of FSType selects the simulator: 0x0A00 gives 0x0A, which needs kFSXFlag. A
  // package with flags 0x30 passes for both simulators.
  const int simulator = values().FSType >> 8;
  return (simulator == 0x09 && (BGLFlag & H::kFS2004Flag)) ||
         (simulator == 0x0A && (BGLFlag & H::kFSXFlag));
}

bool cAirport::InActive() {
  // Looked up before the tests below so that Addonfound is up to date even for the two EDDN
  // packages, which are not offered for activation.
  const bool installed = IsAddonInstalled();
  if (icao == "EDDN" && (ID == "0006" || ID == "0228")) return false;
  return !act && FSVersionCheck() && installed;
}

// "EDDF - RGW Frankfurt" becomes "EDDF", a tab and "Frankfurt". The limit of 32 characters applies
// to the part behind the tab.
std::string cAirport::GetText() const {
  const std::string rest = Name.size() > 4 ? Name.substr(4) : "";
  return icao + "\t" + ReplaceAll(rest, " - RGW ", "").substr(0, 32);
}

// Exports the wanted state newact, in the column order of the header that ExportAirportList
// writes. Write errors are left to its ferror test.
void cAirport::Drucke(std::FILE* file) const {
  const std::string line = icao + ";" + Name + ";" + (newact ? kExportActiveMark : "") + ";" +
                           ((BGLFlag & H::kFS2004Flag) ? "X" : "") + ";" +
                           ((BGLFlag & H::kFSXFlag) ? "X" : "") + ";\r\n";
  std::fwrite(line.data(), 1, line.size(), file);
}

// RGWA_EDDF_001 gives RGW9_EDDF_001 for FS9 and RGWX_EDDF_001 otherwise.
std::string cAirport::CompanionName() const {
  return ReplaceAll(Filename, "RGWA", values().IsFS9 ? "RGW9" : "RGWX");
}

bool cAirport::GetVariation() {
  // Stays "A" when the add-on has no variations, no .VAR file exists or the file has no VARIATION
  // line. The first such line counts, in any case of letters: "variation=b" gives "B".
  SVari = "A";
  const std::string path = values().SceneryPath + "\\" + Filename + ".VAR";
  if (!Addon.VariAvailable || !FileExists(path)) return true;
  LineList lines;
  if (!ReadLinesFromFile(lines, path)) {
    dialogs().Show("Error while reading RGW Variation cfg-Files:" + Describe(GetLastError()),
                   "Reading Error", MessageIcon::Error);
    return false;
  }
  for (const std::string& raw : lines) {
    const std::string line = UpperCase(Trim(raw));
    if (StartsWith(line, "VARIATION=")) {
      SVari = line.substr(line.find('=') + 1);
      break;
    }
  }
  return true;
}

// For ID 0002 and variation B, DATA_0002.B is copied over DATA_0002.DAT. The .VAR file, from which
// GetVariation restores the choice, is written after that, so a failed copy leaves the recorded
// choice as it was.
bool cAirport::ApplyVariation() {
  if (!Addon.VariAvailable) return true;
  const std::string data = values().AppPath + "\\DATA\\";
  const std::string name = "DATA_" + ID + "." + SVari;
  std::string failure;
  if (!FileExists(data + name)) {
    failure = "";
  } else if (int code = CopyOver(data + name, data + name.substr(0, name.find('.') + 1) + "DAT")) {
    failure = Describe(static_cast<DWORD>(code));
  } else {
    DWORD error = 0;
    const std::string var = values().SceneryPath + "\\" + Filename + ".VAR";
    if (WriteFileAtomically(var, "VARIATION=" + SVari + "\r\n", &error)) return true;
    dialogs().Show("Error while Creating RGW Variation cfg-Files:" + Describe(error), "Copy Error",
                   MessageIcon::Error);
    return false;
  }
  dialogs().Show("Error while Copy DATA Files:" + failure, "Copy Error", MessageIcon::Error);
  return false;
}

// Brings the files in line with newact and then makes both states equal. Callers that want a fresh
// copy of an active airport clear act first.
bool cAirport::move() {
  if (act == newact) return true;
  const std::string scenery = values().SceneryPath + "\\";
  const std::string companion = CompanionName();
  if (act) {
    // The wildcard takes the .VAR file along with the .BGL.
    DeleteFiles(scenery + Filename + "*.*", true, true);
    if (FileExists(scenery + companion + "*.*")) DeleteFiles(scenery + companion + "*.*", true, true);
    Addon.DeaktivateAddon();
    act = newact = false;
    return true;
  }
  // The package is copied last because its presence in SCENERY marks the airport as active at the
  // next start; a failed add-on check or variation must not get that far.
  if (Addon.CheckAddon(Filename, true, false) == 0 && ApplyVariation()) {
    const std::string airport = values().AirportPath + "\\";
    int code = CopyOver(airport + Filename + ".BGL", scenery + Filename + ".BGL");
    if (code == 0 && FileExists(airport + companion + ".BGL"))
      code = CopyOver(airport + companion + ".BGL", scenery + companion + ".BGL");
    if (code != 0) {
      dialogs().Show("Error while Copy RGW Files:" + Describe(static_cast<DWORD>(code)),
                     "Copy Error", MessageIcon::Error);
      // Both states stay as they were, so the airport is still pending and the next
      // SaveAirportChanges tries it again.
      return false;
    }
    act = newact = true;
    return true;
  }
  // An older copy can still lie here when the check or Resync cleared act for a new copy. It is
  // removed so that the next start does not take the airport for active.
  if (FileExists(scenery + Filename + "*.BGL")) {
    DeleteFiles(scenery + Filename + "*.*", true, true);
    DeleteFiles(scenery + companion + "*.*", true, true);
  }
  act = newact = false;
  return false;
}

COLORREF cListitem::Color() const {
  // Red marks a row without an airport or whose add-on was not found; bright green is wanted on,
  // dark green is installed but off.
  if (!apt || !apt->Addonfound) return RGB(200, 0, 0);
  return apt->newact ? RGB(0, 180, 0) : RGB(0, 120, 0);
}

}  // namespace rgw::manager
