// The pushback check of an aircraft's aircraft.cfg: the wheel contact points, the static pitch
// and static centre-of-gravity height they give, and the rewrite of those two lines that keeps
// the values found before the first repair in marker lines and a one-time backup file.
#pragma once

#include <string>
#include <vector>

#include "geometry/message_sink.h"

namespace rgw::config {

// One contact point of the [contact_points] section.
class cAirContact {
 public:
  double CL = 0;   // class as read; after the gear split 1 = nose gear, 2 = main gear
  double YD = 0;   // longitudinal position (forward positive)
  double XD = 0;   // lateral position
  double ZD = 0;   // vertical position
  double BT = 0;   // brake map
  double co = 0;   // static compression
  double MCO = 0;  // maximum-to-static compression ratio

  // Takes the fields of a "point." line; true when the point is not usable (a field is
  // missing or the class is not 1).
  bool SetData(const std::string& line);
  void ReDoRef(double y, double x, double z);
};

// The marker that keeps a key line as it stood before the first repair.
constexpr const char* OrgValueMarker = "//RGW Orgvalue:";
constexpr const char* BackupFileName = "aircraft-backup.RGW";

class cAircraftCFG {
 public:
  explicit cAircraftCFG(MessageSink& sink) : sink_(sink) {}

  // Reads and checks folder\aircraft.cfg; true when the check ran, false after an error box.
  bool ReadCfg(const std::string& folder);
  // Rewrites aircraft.cfg with the computed values (reset false) or the marker values. A reset
  // writes back only the values whose own marker line was read; the other key line stays.
  bool WriteCfg(bool reset);
  // Whether "Reset Push to default" has anything to write back: a key line whose value's
  // original was read from that value's own marker line.
  bool CanReset() const;

  std::vector<cAirContact> point;
  double rdp_Y = 0, rdp_X = 0, rdp_Z = 0;
  double ist_sp = 0, ist_sh = 0;
  double soll_sp = 0, soll_sh = 0;
  double def_sp = 0, def_sh = 0;
  bool error = false;
  bool wrong = false;
  int default_ = 0;  // marker lines found
  bool has_def_sp = false, has_def_sh = false;  // def_sp / def_sh read from their own marker line

 private:
  bool ReadFailed();
  bool Compute();
  void Box(const std::string& text);

  MessageSink& sink_;
  std::string FolderPath;
  std::string original_;  // the file's bytes as read
  std::vector<std::string> Lines;
  size_t PitchLine = 0, HeightLine = 0;  // 1-based, 0 = none
};

// The value text of the rewritten lines: shortest form, "." separator, no zero before the
// point between -1 and 1 (.5, -.25), 0 as "0".
std::string CfgValueText(double value);
// Rounds to 2 decimals, halves to the even neighbour.
double Round2(double value);

}  // namespace rgw::config
