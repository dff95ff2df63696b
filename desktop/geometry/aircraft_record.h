// cISData: one aircraft's service geometry record: its key, its folder, its type code and its
// seven service points. The record lives in the aircraft data files (nine lines) and in the
// aircraft's profile file choreo.cfg, which the simulator module reads.
#pragma once

#include <string>
#include <vector>

#include "geometry/message_sink.h"
#include "geometry/service_point.h"

namespace rgw {

// How a profile file read went.
enum class ProfileRead {
  Read,        // the record now holds the file's type and points
  Missing,     // there is no profile file; record unchanged
  NoType,      // no usable Type= line; record unchanged, the file is ignored
  Unreadable,  // the file could not be opened or read (message shown)
  BadValue,    // a point's values could not be read (message shown); read in part
};

class cISData {
 public:
  std::string Name;      // the key: the folder after its first backslash, in capitals
  std::string filen;     // the aircraft folder relative to the simulator folder
  std::string Typename;  // the type code (up to 4 characters); empty = none
  std::vector<cPara> Para;  // NW, D1, D2, D3, D4, C1, C2 with their defaults

  cISData();

  cPara* Find(const std::string& name);
  const cPara* Find(const std::string& name) const;

  // Data files. ReadFile takes the record's lines after its key line (the type line and the
  // seven point lines D1, D2, D3, D4, C1, C2, NW); false, record unchanged, when they do not
  // form a record. WriteFile gives all nine lines, each ended by CR LF.
  bool ReadFile(const std::string& key, const std::vector<std::string>& lines);
  std::string WriteFile() const;

  // Typename and every point from d.
  void SetData(const cISData& d);

  // The profile file: fsPath + "\" + filen + "\choreo.cfg".
  std::string ProfilePath(const std::string& fsPath) const;
  // Sets Name and filen from the folder (relative to the simulator folder), then reads its
  // profile file; failures that the user must know of go to the sink.
  ProfileRead ReadProfile(const std::string& folder, const std::string& fsPath, MessageSink& sink);
  bool ReadCfg(const std::string& folder, const std::string& fsPath, MessageSink& sink) {
    return ReadProfile(folder, fsPath, sink) == ProfileRead::Read;
  }
  // Writes the profile file (replacing it in one step); false after a message.
  bool WriteCfg(const std::string& fsPath, MessageSink& sink) const;
  // The profile text WriteCfg writes.
  std::string ProfileText() const;

  // Reads the folder's profile; an aircraft whose type the record knows and that has no
  // profile file gets one written from the record. A profile file that exists is never
  // replaced here, also when it cannot be read or has no type.
  ProfileRead ProvideProfile(const std::string& folder, const std::string& fsPath, MessageSink& sink);
};

// Whether a type name may be taken from the user: no '"' and no line ends, which would break
// the data-file record and the profile line.
bool IsValidTypename(const std::string& text);

// The record of the list whose Name equals key without regard to case; nullptr when none.
cISData* FindAircraft(std::vector<cISData>& records, const std::string& key);

}  // namespace rgw
