// Requests and replies of the data channel (channel 1): attach, select, read, write, detach
// and the user aircraft's texts. Requests and replies use distinct kinds, so one table frames
// both directions.
#pragma once

#include <cstddef>
#include <cstdint>

#include "link/link_header.h"

namespace rgw::link {

// Statuses of DataStatus.
constexpr int32_t DataDone = 0;
constexpr int32_t DataRefused = -1;
constexpr int32_t DataNotFound = -3;

// Read spaces of DataRead.
constexpr int32_t SpaceSystemVars = 0;
constexpr int32_t SpaceBlockElement0 = 1;
constexpr int32_t SpaceBlockElementByIndex = 4;

constexpr uint32_t MaxDataReply = 512;  // data bytes of one DataReply
constexpr uint32_t MaxTextReply = 507;  // text bytes of one DataTextReply, without the NUL

struct DataAttach {
  static constexpr uint16_t Kind = 1;
  LinkHeader header;
};
static_assert(sizeof(DataAttach) == 4);

struct PVS {  // select block (key0, key1) for the *Selected requests
  static constexpr uint16_t Kind = 2;
  LinkHeader header;
  int32_t instanceFlag;
  int32_t key0;
  int32_t key1;
};
static_assert(offsetof(PVS, instanceFlag) == 4);
static_assert(offsetof(PVS, key0) == 8);
static_assert(offsetof(PVS, key1) == 12);
static_assert(sizeof(PVS) == 16);

struct DataRead {
  static constexpr uint16_t Kind = 3;
  LinkHeader header;
  int32_t space;
  int32_t offset;
  uint32_t length;
  int32_t key0;
  int32_t key1;
  int32_t index;
};
static_assert(offsetof(DataRead, space) == 4);
static_assert(offsetof(DataRead, offset) == 8);
static_assert(offsetof(DataRead, length) == 12);
static_assert(offsetof(DataRead, key0) == 16);
static_assert(offsetof(DataRead, key1) == 20);
static_assert(offsetof(DataRead, index) == 24);
static_assert(sizeof(DataRead) == 28);
// The desktop tools send DataRead with a 16-bit index, 26 bytes in all.
constexpr size_t DataReadToolLength = 26;

struct DataReadSelected {
  static constexpr uint16_t Kind = 4;
  LinkHeader header;
  int32_t offset;
  uint32_t length;
  int32_t index;
};
static_assert(offsetof(DataReadSelected, offset) == 4);
static_assert(offsetof(DataReadSelected, length) == 8);
static_assert(offsetof(DataReadSelected, index) == 12);
static_assert(sizeof(DataReadSelected) == 16);

struct DataWrite {  // followed by count data bytes
  static constexpr uint16_t Kind = 5;
  LinkHeader header;
  uint16_t offset;
  uint16_t count;
  int32_t key0;
  int32_t key1;
  int32_t index;
};
static_assert(offsetof(DataWrite, offset) == 4);
static_assert(offsetof(DataWrite, count) == 6);
static_assert(offsetof(DataWrite, key0) == 8);
static_assert(offsetof(DataWrite, key1) == 12);
static_assert(offsetof(DataWrite, index) == 16);
static_assert(sizeof(DataWrite) == 20);

struct DataWriteSelected {  // followed by count data bytes
  static constexpr uint16_t Kind = 6;
  LinkHeader header;
  uint16_t offset;
  uint16_t count;
  int32_t index;
};
static_assert(offsetof(DataWriteSelected, offset) == 4);
static_assert(offsetof(DataWriteSelected, count) == 6);
static_assert(offsetof(DataWriteSelected, index) == 8);
static_assert(sizeof(DataWriteSelected) == 12);

struct DataDetach {
  static constexpr uint16_t Kind = 7;
  LinkHeader header;
};
static_assert(sizeof(DataDetach) == 4);

struct DataStatus {
  static constexpr uint16_t Kind = 8;
  LinkHeader header;
  int32_t status;
};
static_assert(offsetof(DataStatus, status) == 4 && sizeof(DataStatus) == 8);

struct DataReply {  // followed by count data bytes
  static constexpr uint16_t Kind = 9;
  LinkHeader header;
  uint32_t count;
};
static_assert(offsetof(DataReply, count) == 4 && sizeof(DataReply) == 8);

// Which text DataGetText asks for.
constexpr int32_t TextAircraftFolder = 1;
constexpr int32_t TextAircraftTitle = 2;

struct DataGetText {
  static constexpr uint16_t Kind = 10;
  LinkHeader header;
  int32_t which;
};
static_assert(offsetof(DataGetText, which) == 4 && sizeof(DataGetText) == 8);

struct DataTextReply {  // followed by lengthWithNul bytes: the text and its NUL
  static constexpr uint16_t Kind = 11;
  LinkHeader header;
  uint32_t which;
  uint32_t lengthWithNul;
};
static_assert(offsetof(DataTextReply, which) == 4);
static_assert(offsetof(DataTextReply, lengthWithNul) == 8);
static_assert(sizeof(DataTextReply) == 12);

}  // namespace rgw::link
