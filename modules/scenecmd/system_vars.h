// SystemVars: NeskChor's 82-byte variable area of 41 little-endian words, refreshed from the
// simulator's state by the periodic callback. Scenery commands reach it as variable space 0,
// the desktop tools read it through the data channel.
#pragma once
#include <cstddef>
#include <cstdint>

namespace chor {

// Commands address these words by byte offset, so a member's place is part of the interface:
// moving or inserting one changes what existing scenery reads.
struct SystemVars {
  // Describes the object last passed to UpdateObjectFlag, whereas the next word follows the user
  // object on each unpaused refresh.
  int16_t objectKindBit;        // 0
  int16_t userObjectKindBit;    // 2
  // The words from here to envK come from one sub-record and are all set to 0 when it is missing.
  int16_t envA;                 // 4
  int16_t envB;                 // 6
  int16_t envC;                 // 8
  int16_t envD;                 // 10
  int16_t envE;                 // 12
  int16_t envF;                 // 14
  int16_t envG;                 // 16
  int16_t envH;                 // 18
  int16_t envI;                 // 20
  int16_t envJ;                 // 22
  int16_t envK;                 // 24
  // 1 when the object last reported was the user's own, else 0.
  int16_t userAircraftFlag;     // 26
  int16_t userObjectBit;        // 28
  // Weekdays are single bits, Sunday 1 to Saturday 64; months likewise, January 1 to December
  // 2048. This holds for all three dates.
  int16_t simWeekdayBit;        // 30
  int16_t simDay;               // 32
  int16_t simMonthBit;          // 34
  int16_t simYear;              // 36
  int16_t utcWeekdayBit;        // 38
  int16_t utcDay;               // 40
  int16_t utcMonthBit;          // 42
  int16_t utcYear;              // 44
  // The simulator date moved by at most one day, with the year that the moved date falls in: 31
  // December can become 1 January of the next year.
  int16_t shiftedWeekdayBit;    // 46
  int16_t shiftedDay;           // 48
  int16_t shiftedMonthBit;      // 50
  int16_t shiftedYear;          // 52
  // The simulator's full count, which may exceed the four engines covered by the next words.
  int16_t engineCount;          // 54
  // Bit i belongs to engine i and is set when its engineValue is above 1638.
  int16_t engineRunningBits;    // 56
  // The engine's fraction scaled to 16383, so 0.5 reads 8191. Byte offset 60 addresses the second
  // engine.
  int16_t engineValue[4];       // 58..64
  int16_t simWord3016;          // 66
  // A tenth of the source number, truncated: 255 reads 25.
  int16_t envL;                 // 68
  int16_t dayPartBits;          // 70
  // The simulator's time zone with its sign reversed, as it enters the shifted date's minutes.
  int16_t timeZoneWord;         // 72
  // The periodic refresh does not write this word.
  uint16_t FSVersionID;         // 74
  int16_t envM;                 // 76
  int16_t envN;                 // 78
  // Each unpaused refresh sets bit 0 and leaves the other bits alone.
  int16_t refreshFlag;          // 80
};
// These checks stop the build when a member moves, since the offsets are used by number outside
// this struct.
static_assert(offsetof(SystemVars, objectKindBit) == 0);
static_assert(offsetof(SystemVars, userObjectKindBit) == 2);
static_assert(offsetof(SystemVars, envA) == 4);
static_assert(offsetof(SystemVars, envB) == 6);
static_assert(offsetof(SystemVars, envC) == 8);
static_assert(offsetof(SystemVars, envD) == 10);
static_assert(offsetof(SystemVars, envE) == 12);
static_assert(offsetof(SystemVars, envF) == 14);
static_assert(offsetof(SystemVars, envG) == 16);
static_assert(offsetof(SystemVars, envH) == 18);
static_assert(offsetof(SystemVars, envI) == 20);
static_assert(offsetof(SystemVars, envJ) == 22);
static_assert(offsetof(SystemVars, envK) == 24);
static_assert(offsetof(SystemVars, userAircraftFlag) == 26);
static_assert(offsetof(SystemVars, userObjectBit) == 28);
static_assert(offsetof(SystemVars, simWeekdayBit) == 30);
static_assert(offsetof(SystemVars, simDay) == 32);
static_assert(offsetof(SystemVars, simMonthBit) == 34);
static_assert(offsetof(SystemVars, simYear) == 36);
static_assert(offsetof(SystemVars, utcWeekdayBit) == 38);
static_assert(offsetof(SystemVars, utcDay) == 40);
static_assert(offsetof(SystemVars, utcMonthBit) == 42);
static_assert(offsetof(SystemVars, utcYear) == 44);
static_assert(offsetof(SystemVars, shiftedWeekdayBit) == 46);
static_assert(offsetof(SystemVars, shiftedDay) == 48);
static_assert(offsetof(SystemVars, shiftedMonthBit) == 50);
static_assert(offsetof(SystemVars, shiftedYear) == 52);
static_assert(offsetof(SystemVars, engineCount) == 54);
static_assert(offsetof(SystemVars, engineRunningBits) == 56);
static_assert(offsetof(SystemVars, engineValue) == 58);
static_assert(offsetof(SystemVars, simWord3016) == 66);
static_assert(offsetof(SystemVars, envL) == 68);
static_assert(offsetof(SystemVars, dayPartBits) == 70);
static_assert(offsetof(SystemVars, timeZoneWord) == 72);
static_assert(offsetof(SystemVars, FSVersionID) == 74);
static_assert(offsetof(SystemVars, envM) == 76);
static_assert(offsetof(SystemVars, envN) == 78);
static_assert(offsetof(SystemVars, refreshFlag) == 80);
// 41 words of 2 bytes, with no padding.
static_assert(sizeof(SystemVars) == 82);

constexpr uint16_t FS2004VersionId = 0x0901;

// ObjectKindBits: kind 0 -> 0, 1 -> 1, 2 -> 2, 3 -> 4, 4 -> 0x10, 5 -> 0x80, else 0.
int16_t ObjectKindBits(uint32_t kind);

}  // namespace chor
