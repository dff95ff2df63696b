// Reading and writing the aircraft data files record by record.
#include "geometry/aircraft_data_file.h"

#include <windows.h>

#include <cstdio>

#include "common/atomic_file.h"
#include "common/text_helpers.h"
#include "common/text_lines.h"
#include "geometry/data_file_fields.h"

namespace rgw {
namespace {

// Reads a data file as a run of nine-line records and writes such files back. Reading adds records
// to the caller's vector until one does not parse; the rest, from that record on, can be saved to
// a time-stamped copy beside the file, so that a later write of the good records does not lose it.
// Both writes go through WriteFileAtomically.
constexpr std::size_t kRecordLines = 9;

std::string RemainderPath(const std::string& path) {
  SYSTEMTIME now;
  GetLocalTime(&now);
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "-unread-%04u%02u%02u%02u%02u%02u", now.wYear, now.wMonth,
                now.wDay, now.wHour, now.wMinute, now.wSecond);
  std::size_t slash = path.rfind('\\');
  std::size_t dot = path.rfind('.');
  // A dot before the last backslash belongs to a folder, so x.y\data gets the stamp at its end,
  // while in x\a.dat it goes before .dat.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
    return path + stamp;
  return path.substr(0, dot) + stamp + path.substr(dot);
}

}  // namespace

DataFileRead ReadAircraftDataFile(const std::string& path, std::vector<cISData>& records,
                                  bool keepRemainder) {
  DataFileRead result;
  LineList lines;
  if (!ReadLinesFromFile(lines, path)) return result;
  // Empty lines at the very end (a last line end of another kind) are no record.
  std::size_t end = lines.size();
  while (end > 0 && Trim(lines[end - 1], " \t").empty()) --end;

  std::size_t at = 0;
  while (at < end) {
    std::vector<DataField> key;
    cISData record;
    // The length check comes first, as the later terms read lines[at] and the eight lines after
    // it.
    bool ok = at + kRecordLines <= end && SplitDataLine(lines[at], key) && key.size() == 1 &&
              key[0].quoted &&
              record.ReadFile(key[0].text, std::vector<std::string>(lines.begin() + at + 1,
                                                                     lines.begin() + at + kRecordLines));
    if (!ok) break;
    records.push_back(std::move(record));
    ++result.records;
    at += kRecordLines;
  }
  result.complete = at >= end;
  if (!result.complete && keepRemainder) {
    std::string rest;
    for (std::size_t i = at; i < lines.size(); ++i) rest += lines[i] + "\r\n";
    std::string copy = RemainderPath(path);
    // The path is reported just when the copy was written, so a caller can tell whether the rest
    // was kept.
    if (WriteFileAtomically(copy, rest)) result.remainderCopy = copy;
  }
  return result;
}

std::string AircraftDataText(const std::vector<cISData>& records) {
  std::string text;
  // Records with a blank Typename are left out.
  for (const cISData& r : records)
    if (!Trim(r.Typename).empty()) text += r.WriteFile();
  return text;
}

bool WriteAircraftDataFile(const std::string& path, const std::vector<cISData>& records) {
  return WriteFileAtomically(path, AircraftDataText(records));
}

}  // namespace rgw
