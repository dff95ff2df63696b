// The aircraft's profile file choreo.cfg as the desktop programs read and write it: [Descr]
// with the type, [Geom] with one line per present point. The simulator module reads the same
// file through its host's settings service and adds keys of its own when it saves, which the
// reader here passes over.
#include <windows.h>

#include "common/atomic_file.h"
#include "common/file_operations.h"
#include "common/text_helpers.h"
#include "common/text_lines.h"
#include "geometry/aircraft_record.h"
#include "geometry/data_file_fields.h"

namespace rgw {
namespace {

// Reads and writes an aircraft's profile text. Reading first looks for a usable type and only then
// touches the type and points, matching each line's start against the key table and handing the
// rest to the point's own parser. Writing joins the lines of the present points and replaces the
// file in one step. ProvideProfile ties the two together by writing a profile when the read finds
// none.
struct ProfileKey {
  const char* key;  // in capitals, with its "="
  const char* point;
};
constexpr ProfileKey kKeys[] = {{"DOOR1=", "D1"}, {"DOOR2=", "D2"},     {"DOOR3=", "D3"},
                                {"DOOR4=", "D4"}, {"FRONT=", "C1"},     {"REAR=", "C2"},
                                {"NOSEGEAR=", "NW"}};

}  // namespace

std::string cISData::ProfilePath(const std::string& fsPath) const {
  return fsPath + "\\" + filen + "\\choreo.cfg";
}

ProfileRead cISData::ReadProfile(const std::string& folder, const std::string& fsPath,
                                 MessageSink& sink) {
  std::size_t slash = folder.find('\\');
  // Only the part up to the first backslash is dropped: "SimObjects\Airplanes\Dash8" gives
  // "AIRPLANES\DASH8". Name and filen are set before the file is looked for, because ProfilePath
  // needs filen, and they stay set whatever the result.
  Name = UpperCase(slash == std::string::npos ? folder : folder.substr(slash + 1));
  filen = folder;
  const std::string path = ProfilePath(fsPath);
  if (!FileExists(path)) return ProfileRead::Missing;

  LineList lines;
  if (!ReadLinesFromFile(lines, path)) {
    sink.Show("Error opening " + path, "Error read file", MessageIcon::Error);
    return ProfileRead::Unreadable;
  }
  std::string type;
  // This first pass changes nothing in the record, so a file without a usable type leaves Typename
  // and the points alone. With several Type= lines the last one counts, here and in the second
  // pass.
  bool typeFound = false;
  for (const std::string& line : lines) {
    std::string t = Trim(line);
    if (StartsWith(UpperCase(t), "TYPE=")) {
      type = Trim(t.substr(5));
      typeFound = true;
    }
  }
  if (!typeFound || type.empty() || !IsValidTypename(type)) return ProfileRead::NoType;

  // Absent points have no line in the file, so the doors start as absent and only their lines
  // bring them back. Starting at 1 relies on the constructor putting NW at index 0.
  for (std::size_t i = 1; i < Para.size(); ++i) Para[i].act = false;  // the nose gear keeps its state
  Typename.clear();
  for (const std::string& line : lines) {
    const std::string stripped = TrimStart(line);
    const std::string upper = UpperCase(stripped);
    if (StartsWith(upper, "TYPE=")) {
      Typename = Trim(stripped.substr(5));
      continue;
    }
    for (const ProfileKey& k : kKeys) {
      const std::size_t len = std::char_traits<char>::length(k.key);
      if (upper.compare(0, len, k.key) != 0) continue;
      if (!Find(k.point)->ReadCfg(Trim(stripped.substr(len)))) {
        sink.Show("Error reading " + path, "Error read file", MessageIcon::Error);
        // Points from earlier lines keep their new values, and doors whose lines were not reached
        // stay absent.
        return ProfileRead::BadValue;
      }
      break;
    }
  }
  return ProfileRead::Read;
}

std::string cISData::ProfileText() const {
  std::string text = "[Descr]\r\nType=" + Typename + "\r\n[Geom]\r\n";
  for (const cPara& p : Para) {
    std::string line = p.WriteCfg();
    if (!line.empty()) text += line + "\r\n";
  }
  return text;
}

bool cISData::WriteCfg(const std::string& fsPath, MessageSink& sink) const {
  DWORD error = 0;
  // A quote or line end in the type would break the Type= line, so nothing is written and the
  // message gets an error code of its own.
  if (!IsValidTypename(Typename)) error = ERROR_INVALID_DATA;
  else if (WriteFileAtomically(ProfilePath(fsPath), ProfileText(), &error)) return true;
  sink.Show("Error writing Choreo.cfg:" + filen + "\n" + "Errorcode: " + ErrorDescription(error),
            "Error Write File", MessageIcon::Error);
  return false;
}

ProfileRead cISData::ProvideProfile(const std::string& folder, const std::string& fsPath,
                                    MessageSink& sink) {
  ProfileRead result = ReadProfile(folder, fsPath, sink);
  // Typename still holds what the record had before the call, since a missing file leaves it
  // alone. Only Missing leads to a write, so an existing file is not overwritten.
  if (result == ProfileRead::Missing && !Trim(Typename).empty()) WriteCfg(fsPath, sink);
  return result;
}

}  // namespace rgw
