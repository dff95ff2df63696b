// Calendar arithmetic of the system variables (see sim_dates.h for the calendar rules).
#include "sim_dates.h"

namespace chor {

// Turns a year and a day number into a full date with weekday, and packs small numbers into bit
// masks, without keeping any state. DateFromDayOfYear first brings the day number into its proper
// year, then walks the months, and takes the weekday from a day count since 1970. Its result
// counts months from 0, while WeekdayOf expects them from 1.
bool IsLeapYear(int32_t year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int32_t DaysInYear(int32_t year) { return IsLeapYear(year) ? 366 : 365; }

// Days since 1970-01-01 of a civil date (month 1..12).
static int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d) {
  // January and February count as the end of the previous year, which puts the leap day last.
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

int32_t WeekdayOf(int32_t year, int32_t month1, int32_t day) {
  const int64_t days = DaysFromCivil(year, month1, day);   // 1970-01-01 was a Thursday
  // Adding 7 keeps the remainder positive for days before 1970; day 0 gives 4, Thursday.
  return int32_t(((days % 7) + 7 + 4) % 7);
}

CalendarDate DateFromDayOfYear(int32_t year, int32_t dayOfYear) {
  // Keep the loop short for nonsense input: whole 400-year cycles have 146097 days.
  if (dayOfYear > 146097 || dayOfYear < -146097) {
    // Day 200000 gives one cycle: the year moves on by 400 and 53903 days remain.
    const int32_t cycles = dayOfYear / 146097;
    year += cycles * 400;
    dayOfYear -= cycles * 146097;
  }
  while (dayOfYear < 1) dayOfYear += DaysInYear(--year);
  while (dayOfYear > DaysInYear(year)) dayOfYear -= DaysInYear(year++);
  static constexpr int32_t monthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  int32_t month = 0;
  int32_t day = dayOfYear;
  for (; month < 11; ++month) {
    const int32_t length = monthDays[month] + (month == 1 && IsLeapYear(year) ? 1 : 0);
    if (day <= length) break;
    day -= length;
  }
  return {year, month, day, WeekdayOf(year, month + 1, day)};
}

// The result may be 0 or lie past the year's end; DateFromDayOfYear turns day 0 of 2004 into 31
// December 2003.
int32_t ShiftedDayOfYear(int32_t dayOfYear, int32_t minutes) {
  if (minutes < 0) return dayOfYear - 1;
  if (minutes > 1440) return dayOfYear + 1;
  return dayOfYear;
}

static uint32_t ShiftedOne(int32_t n) { return n >= 0 && n < 32 ? 1u << n : 0u; }

// Code 2 at hour 9 with season 1 gives 2 + 32 = 34; from hour 12 on it gives 8 + 32 = 40.
int16_t DayPartBits(int32_t code, uint8_t hour, uint8_t season) {
  int32_t d = code;
  if (d == 2 && hour < 12) d = 0;
  else if (d == 4) d = -1;
  const uint32_t s = season < 28 ? (16u << season) : 0u;
  return int16_t(uint16_t(ShiftedOne(d + 1) + s));
}

int16_t BitOf(int32_t n) { return n >= 0 && n < 16 ? int16_t(uint16_t(1u << n)) : 0; }

}  // namespace chor
