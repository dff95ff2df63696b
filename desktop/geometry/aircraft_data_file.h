// The aircraft data files RGWDATA.DAT (shipped, only read) and RGWUSERDATA.DAT (the user's,
// rewritten when a program ends): a sequence of nine-line records and nothing else.
#pragma once

#include <string>
#include <vector>

#include "geometry/aircraft_record.h"

namespace rgw {

struct DataFileRead {
  bool complete = false;      // the file was read to its end
  std::size_t records = 0;    // records appended
  std::string remainderCopy;  // where the unread rest was kept ("" when none was written)
};

// Appends the file's records in file order, each under its key line as written. The first
// record that is truncated or does not parse ends the reading: the records before it stay.
// With keepRemainder, the lines from that record on are written to a copy beside the file
// (name-unread-yyyymmddhhmmss.ext), so that a rewrite of the file loses nothing. A file that
// cannot be opened gives complete = false and no records.
DataFileRead ReadAircraftDataFile(const std::string& path, std::vector<cISData>& records,
                                  bool keepRemainder);

// The file text of every record whose trimmed type name is not empty, in list order.
std::string AircraftDataText(const std::vector<cISData>& records);

// Replaces the file in one step with AircraftDataText; false when that fails (the old file
// is then untouched).
bool WriteAircraftDataFile(const std::string& path, const std::vector<cISData>& records);

}  // namespace rgw
