// Calendar arithmetic of the system variables.
#include "sim_dates.h"

#include <gtest/gtest.h>

namespace chor {
namespace {

TEST(SimDates, DayOfYearBecomesMonthDayAndWeekday) {
  struct Case { int32_t year, dayOfYear; CalendarDate want; };
  const Case cases[] = {
      {2004, 1, {2004, 0, 1, 4}},      // Thursday 1 January 2004
      {2004, 32, {2004, 1, 1, 0}},     // day 32 is 1 February
      {2004, 60, {2004, 1, 29, 0}},    // leap day
      {2003, 60, {2003, 2, 1, 6}},     // 1 March 2003, Saturday
      {2004, 366, {2004, 11, 31, 5}},
      {2004, 367, {2005, 0, 1, 6}},    // runs into the next year
      {2004, 0, {2003, 11, 31, 3}},    // and into the previous one
      {1900, 60, {1900, 2, 1, 4}},     // 1900 is no leap year
      {2000, 60, {2000, 1, 29, 2}},    // 2000 is one
  };
  for (const Case& c : cases) {
    const CalendarDate d = DateFromDayOfYear(c.year, c.dayOfYear);
    EXPECT_EQ(d.year, c.want.year) << c.year << "/" << c.dayOfYear;
    EXPECT_EQ(d.month, c.want.month) << c.year << "/" << c.dayOfYear;
    EXPECT_EQ(d.day, c.want.day) << c.year << "/" << c.dayOfYear;
    EXPECT_EQ(d.weekday, c.want.weekday) << c.year << "/" << c.dayOfYear;
  }
}

TEST(SimDates, ShiftedDayMovesOnlyBeyondTheDay) {
  EXPECT_EQ(ShiftedDayOfYear(100, -1), 99);
  EXPECT_EQ(ShiftedDayOfYear(100, 0), 100);
  EXPECT_EQ(ShiftedDayOfYear(100, 1440), 100);
  EXPECT_EQ(ShiftedDayOfYear(100, 1441), 101);
}

TEST(SimDates, DayPartBits) {
  struct Case { int32_t code; uint8_t hour, season; int16_t want; };
  const Case cases[] = {
      {0, 10, 0, 2 + 16},
      {1, 10, 1, 4 + 32},
      {2, 11, 2, 2 + 64},     // before noon code 2 counts as 0
      {2, 12, 2, 8 + 64},
      {3, 20, 3, 16 + 128},
      {4, 2, 0, 1 + 16},      // code 4 counts as -1
      {40, 2, 40, 0},         // shifts beyond the word give nothing
  };
  for (const Case& c : cases)
    EXPECT_EQ(DayPartBits(c.code, c.hour, c.season), c.want) << c.code << " " << int(c.hour);
}

}  // namespace
}  // namespace chor
