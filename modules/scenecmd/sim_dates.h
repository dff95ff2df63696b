// Calendar arithmetic of the system variables: the simulator's day-of-year date, the shifted
// date one day either side, weekdays, and the day-part bits.
// Dates follow the Gregorian calendar (leap years: divisible by 4, except centuries not
// divisible by 400), proleptically before 1582; weekdays come from the same calendar, so the
// shifted date's weekday is always the simulator weekday moved by the same day.
#pragma once
#include <cstdint>

namespace chor {

struct CalendarDate {
  int32_t year;
  int32_t month;     // 0 = January
  int32_t day;       // 1..31
  int32_t weekday;   // 0 = Sunday
};

bool IsLeapYear(int32_t year);
int32_t DaysInYear(int32_t year);

// The date of day `dayOfYear` of `year` (1 = 1 January). Days before 1 or after the year's last
// day run into the neighbouring years.
CalendarDate DateFromDayOfYear(int32_t year, int32_t dayOfYear);

// Weekday (0 = Sunday) of a civil date, month 1..12.
int32_t WeekdayOf(int32_t year, int32_t month1, int32_t day);

// The day of the year of the shifted date: one day earlier when minutes < 0, one day later when
// minutes > 1440 (1440 itself stays on the same day).
int32_t ShiftedDayOfYear(int32_t dayOfYear, int32_t minutes);

// Word 70: (1 << (d + 1)) + (16 << s) where d is the time-of-day code (2 becomes 0 before the
// 12th hour, 4 becomes -1). A shift outside the word contributes nothing.
int16_t DayPartBits(int32_t timeOfDayCode, uint8_t hour, uint8_t season);

// 1 << n as a word, 0 when n lies outside 0..15.
int16_t BitOf(int32_t n);

}  // namespace chor
