// The aircraft.cfg pushback check and repair. The rewrite never risks the user's file: the
// one-time backup is written in one step and read back before aircraft.cfg is touched, and
// aircraft.cfg itself is replaced atomically, so a failure leaves it as it was.
#include "aircraft_cfg.h"

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <cstdio>

#include "common/angles.h"
#include "common/atomic_file.h"
#include "common/cfg_value.h"
#include "common/file_operations.h"
#include "common/numbers.h"
#include "common/text_helpers.h"
#include "common/text_lines.h"

namespace rgw::config {
namespace {

// Compares the static pitch and height in aircraft.cfg with those its gear geometry calls for, and
// rewrites the two lines on request. ReadCfg scans the lines for contact points, datum and key
// lines, then Compute derives the target values and sets wrong. WriteCfg works from the bytes,
// lines and line numbers that ReadCfg left in the object, so it needs a successful read first.
// ReadCfg adds to point without clearing it, so each read expects a fresh object. When either
// returns false, its error box has already been shown.
constexpr const char* kTitle = "Error!";

// The line with every TAB and blank removed.
std::string WorkCopy(const std::string& line) {
  std::string out;
  for (char c : line)
    if (c != ' ' && c != '\t') out += c;
  return out;
}

// Binary mode keeps the bytes as stored, which the backup comparison in WriteCfg depends on.
// opened tells a file that cannot be opened from one that fails during reading.
bool ReadWholeFile(const std::string& path, std::string& bytes, bool& opened) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  opened = f != nullptr;
  if (!f) return false;
  char buf[8192];
  size_t n;
  bytes.clear();
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.append(buf, n);
  bool ok = !std::ferror(f);
  std::fclose(f);
  return ok;
}

// The lines of the text, split as ReadLines splits a file.
std::vector<std::string> SplitLines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::string cur;
  bool any = false;
  for (size_t i = 0; i < bytes.size(); ++i) {
    char c = bytes[i];
    if (c == '\r' || c == '\n') {
      // CR LF counts as one line end, a lone CR or LF as one too: a, CR LF, LF, b gives "a", an
      // empty line and "b".
      if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
      lines.push_back(cur);
      cur.clear();
      any = false;
    } else {
      cur += c;
      any = true;
    }
  }
  if (any) lines.push_back(cur);
  return lines;
}

}  // namespace

double Round2(double value) {
  // nearbyint follows the current rounding mode, so the mode is set here and restored for the
  // caller. 0.125 becomes 12.5, then 12, giving 0.12; 0.375 becomes 37.5, then 38, giving 0.38.
  const int mode = std::fegetround();
  std::fesetround(FE_TONEAREST);
  double r = std::nearbyint(value * 100.0) / 100.0;
  std::fesetround(mode);
  return r;
}

std::string CfgValueText(double value) {
  if (value == 0) return "0";
  return NumberText(value);
}

// All the reads share one flag, so a single missing field rejects the point; ReadCfg keeps a point
// only when this returns false.
bool cAirContact::SetData(const std::string& line) {
  bool missing = false;
  CL = GetCfgValue(line, 1, missing);
  YD = GetCfgValue(line, 2, missing);
  XD = GetCfgValue(line, 3, missing);
  ZD = GetCfgValue(line, 4, missing);
  BT = GetCfgValue(line, 6, missing);
  co = GetCfgValue(line, 9, missing);
  MCO = GetCfgValue(line, 10, missing);
  return missing || CL != 1;
}

void cAirContact::ReDoRef(double y, double x, double z) {
  YD += y;
  XD += x;
  ZD += z;
}

void cAircraftCFG::Box(const std::string& text) { sink_.Show(text, kTitle, MessageIcon::Error); }

bool cAircraftCFG::ReadFailed() {
  Box("Error while reading from Aircraft.cfg file: " + FolderPath + "\\aircraft.cfg");
  return false;
}

bool cAircraftCFG::ReadCfg(const std::string& folder) {
  FolderPath = folder;
  error = false;
  default_ = 0;
  has_def_sp = has_def_sh = false;
  const std::string path = folder + "\\aircraft.cfg";
  bool opened = false;
  if (!ReadWholeFile(path, original_, opened)) {
    if (!opened) {
      Box("Error to open aircraft.cfg file: " + path);
      return false;
    }
    return ReadFailed();
  }
  Lines = SplitLines(original_);

  int s = 0;
  for (size_t i = 1; i <= Lines.size(); ++i) {
    const std::string work = WorkCopy(Lines[i - 1]);
    const std::string up = UpperCase(work);
    const std::string marker = UpperCase(WorkCopy(OrgValueMarker));
    if (StartsWith(up, "[CONTACT_POINTS]")) {
      s = 1;
    } else if (StartsWith(up, "REFERENCE_DATUM_POSITION=")) {
      rdp_Y = GetCfgValue(work, 1, error);
      rdp_X = GetCfgValue(work, 2, error);
      rdp_Z = GetCfgValue(work, 3, error);
    } else if (s == 1) {
      if (StartsWith(up, "POINT.")) {
        cAirContact p;
        if (!p.SetData(work)) point.push_back(p);
      } else if (StartsWith(up, marker + "STATIC_PITCH=")) {
        def_sp = GetCfgValue(work, 1, error);
        has_def_sp = true;
        ++default_;
      } else if (StartsWith(up, marker + "STATIC_CG_HEIGHT=")) {
        def_sh = GetCfgValue(work, 1, error);
        has_def_sh = true;
        ++default_;
      } else if (StartsWith(up, "STATIC_PITCH=")) {
        ist_sp = GetCfgValue(work, 1, error);
        PitchLine = i;
      } else if (StartsWith(up, "STATIC_CG_HEIGHT=")) {
        ist_sh = GetCfgValue(work, 1, error);
        HeightLine = i;
      } else if (StartsWith(up, "[")) {
        s = 2;
      }
    }
  }
  if (error || point.size() < 2) return ReadFailed();
  return Compute();
}

bool cAircraftCFG::Compute() {
  // One point per longitudinal position, the first in file order.
  std::vector<cAirContact> kept;
  // Left and right wheels at the same longitudinal position count once. The match is exact, so
  // 10.0 and 10.1 stay two points.
  for (const cAirContact& p : point)
    if (std::none_of(kept.begin(), kept.end(), [&](const cAirContact& k) { return k.YD == p.YD; }))
      kept.push_back(p);
  for (cAirContact& p : kept) p.ReDoRef(rdp_Y, rdp_X, rdp_Z);
  // Drops points above height zero, which is only meaningful after the datum shift.
  std::erase_if(kept, [](const cAirContact& p) { return p.ZD > 0; });
  point = kept;
  if (point.size() < 2) return ReadFailed();

  auto [minIt, maxIt] = std::minmax_element(point.begin(), point.end(),
                                            [](const cAirContact& a, const cAirContact& b) { return a.YD < b.YD; });
  // Points ahead of the midpoint become nose gear, the rest main gear: positions 10, -2 and -4
  // give a midpoint of 3, so only 10 gets class 1.
  const double mid = minIt->YD + (maxIt->YD - minIt->YD) / 2;
  for (cAirContact& p : point) p.CL = p.YD > mid ? 1 : 2;

  // The gear point of one class: middle of its YD and ZD ranges, co and MCO of its first point.
  auto gear = [&](double cls) {
    cAirContact g;
    bool first = true;
    double yMin = 0, yMax = 0, zMin = 0, zMax = 0;
    for (const cAirContact& p : point) {
      if (p.CL != cls) continue;
      if (first) {
        g = p;
        yMin = yMax = p.YD;
        zMin = zMax = p.ZD;
        first = false;
      }
      yMin = std::min(yMin, p.YD);
      yMax = std::max(yMax, p.YD);
      zMin = std::min(zMin, p.ZD);
      zMax = std::max(zMax, p.ZD);
    }
    g.YD = yMin + (yMax - yMin) / 2;
    g.ZD = zMin + (zMax - zMin) / 2;
    return g;
  };
  const cAirContact N = gear(1);
  const cAirContact M = gear(2);
  const double L = N.YD - M.YD;
  if (L == 0) {
    error = true;
    return true;
  }
  // d is the height of the main contact over the nose contact, both with static compression added.
  // With the nose at YD 10, ZD -4, the main gear at YD -2, ZD -4.5, co 0.5 and equal MCO for both,
  // L is 12, d is -0.5 and the arc sine argument about -0.042.
  const double d = (M.ZD + M.co) - (N.ZD + N.co);
  const double s = ArcSin((d + (M.MCO - N.MCO) / 2) / L);
  // Comparisons with NaN are false, so without this exit wrong would come out false for geometry
  // that has no solution.
  if (std::isnan(s)) {
    sink_.Show("Unknown Application Error :arc sine argument outside -1..1 (gear geometry of " +
                   FolderPath + "\\aircraft.cfg)",
               "Pushback check", MessageIcon::Error);
    return false;
  }
  soll_sp = Round2(RadToDeg(s, false));
  // The height, at longitudinal position 0, of the line through both compressed contacts. The
  // example above gives |-3.5 - 0.417|, rounded to 3.92.
  soll_sh = Round2(std::fabs(N.ZD + N.co + d / L * N.YD));
  wrong = std::fabs(ist_sp - soll_sp) > 0.02 || std::fabs(ist_sh - soll_sh) > 0.05;
  return true;
}

bool cAircraftCFG::CanReset() const { return (has_def_sp && PitchLine) || (has_def_sh && HeightLine); }

bool cAircraftCFG::WriteCfg(bool reset) {
  if (PitchLine == 0 && HeightLine == 0) {
    Box("aircraft.cfg has no static_pitch and no static_cg_height line: nothing was changed: " +
        FolderPath + "\\aircraft.cfg");
    return false;
  }
  if (reset && !CanReset()) return false;  // no value has its original: nothing to write back
  // The one-time backup: the file's bytes as read, written in one step and read back.
  const std::string backup = FolderPath + "\\" + BackupFileName;
  if (!FileExists(backup)) {
    if (!WriteFileAtomically(backup, original_)) {
      Box("Error to open backup file: " + FolderPath + "\\aircraft-backup.rgw");
      return false;
    }
    std::string check;
    bool opened = false;
    if (!ReadWholeFile(backup, check, opened) || check != original_) {
      Box("Error while writing backup of Aircraft.cfg");
      return false;
    }
  }

  auto upper = [](const std::string& s) { return UpperCase(s); };
  std::string out;
  for (size_t i = 1; i <= Lines.size(); ++i) {
    const std::string& line = Lines[i - 1];
    auto keyLine = [&](const char* key, double value, bool known) {
      if (!known) {  // a reset leaves a value without its own original as it stands
        out += line + "\r\n";
        return;
      }
      if (i > 1 && upper(Lines[i - 2]).find("//RGW ORGVALUE:") == std::string::npos)
        out += std::string(OrgValueMarker) + line + "\r\n";
      out += std::string(key) + CfgValueText(value) + "\r\n";
    };
    if (i == PitchLine) {
      keyLine("static_pitch=", reset ? def_sp : soll_sp, !reset || has_def_sp);
    } else if (i == HeightLine) {
      keyLine("static_cg_height=", reset ? def_sh : soll_sh, !reset || has_def_sh);
    } else if (i > PitchLine && i > HeightLine && upper(line).find("STATIC_PITCH") != std::string::npos) {
      continue;
    } else {
      out += line + "\r\n";
    }
  }
  WriteFailure failure;
  if (!WriteFileAtomically(FolderPath + "\\aircraft.cfg", out, failure)) {
    // A file that cannot be taken for writing (read-only, in use) gets the open box, whose
    // text names the aircraft.cfg path after "backup file".
    Box(failure.step == WriteStep::Open ? "Error to open backup file: " + FolderPath + "\\aircraft.cfg"
                                        : "Error while writing Aircraft.cfg");
    return false;
  }
  return true;
}

}  // namespace rgw::config
