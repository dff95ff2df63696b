// Refresh of SystemVars from the simulation state, the user aircraft, the facility service's
// environment record and the computer's clock. Every real number becomes a word by truncation
// toward zero.
#include "system_refresh.h"

#include <cmath>

#include "sim_dates.h"
#include "variables.h"

namespace chor {

namespace {

// Offset of the kind word in a simulator object.
constexpr int32_t ObjectKindOffset = 32;
// Offsets of the sub-record pointers in the environment record.
constexpr int32_t SubRecord48 = 48;
constexpr int32_t SubRecord52 = 52;
constexpr int32_t SubRecord56 = 56;
// This mask includes the ground mask's bit 0x10. The ground query reads only the sub-record at 56,
// the full one those at 48, 52 and 56.
constexpr uint32_t EnvironmentMask = 0x17;
constexpr uint32_t GroundEnvironmentMask = 0x10;
constexpr int32_t AltitudeOffset = 16;   // third coordinate of a WorldPosition

// A real as a word, truncated toward zero; values beyond 32 bits give 0.
int16_t Truncate(double value) {
  // The lower bound lets -2147483648.9 through, since it truncates to the smallest int32. NaN and
  // infinities give 0, because converting them to an integer is undefined.
  if (!std::isfinite(value) || value >= 2147483648.0 || value <= -2147483649.0) return 0;
  // Only the low 16 bits survive the second cast: 70000.0 becomes 4464, not 0 and not a clamped
  // 32767.
  return int16_t(int32_t(value));
}

// A missing record gives null just like a missing sub-record, so callers test the result alone.
// The pointers lie 4 bytes apart, so this read relies on 32-bit pointers.
const uint8_t* SubRecord(const uint8_t* environment, int32_t at) {
  if (!environment) return nullptr;
  return reinterpret_cast<const uint8_t*>(Load<uintptr_t>(environment + at));
}

// CalendarDate counts weekday and month from 0, so both go to BitOf unchanged: a Saturday in
// January gives weekday bit 64 and month bit 1.
void FillDate(int16_t* weekdayBit, int16_t* day, int16_t* monthBit, int16_t* year,
              const CalendarDate& date) {
  *weekdayBit = BitOf(date.weekday);
  *day = int16_t(date.day);
  *monthBit = BitOf(date.month);
  *year = int16_t(date.year);
}

}  // namespace

int16_t ObjectKindBits(uint32_t kind) {
  // The bits are not a plain shift of the kind (4 gives 0x10, not 8), hence the table. Kind 0 and
  // kinds above 5 both read as 0 and cannot be told apart.
  static constexpr int16_t bits[6] = {0, 1, 2, 4, 0x10, 0x80};
  return kind < 6 ? bits[kind] : 0;
}

void RefreshEnvironment(ChorState& state) {
  SystemVars& v = state.vars;
  uint8_t position[24];
  // Without a position every environment word keeps its last value.
  if (!state.sim || !state.sim->UserPosition(position)) return;
  const uint8_t* environment = state.sim->Environment(position, EnvironmentMask);
  if (const uint8_t* r = SubRecord(environment, SubRecord52)) {
    const uint32_t a = Load<uint32_t>(r + 4);
    v.envA = int16_t(a);
    v.envB = Truncate(Load<float>(r + 8));
    v.envC = Truncate(Load<float>(r + 12));
    v.envD = Truncate(Load<float>(r + 16));
    v.envE = Load<int16_t>(r + 20);
    // The test uses all 32 bits while envA keeps the low 16: 0x1000A would give envA 10 but envF
    // 0.
    v.envF = a == 10 ? 1 : 0;
    v.envG = Load<int16_t>(r + 28);
    v.envH = Load<int16_t>(r + 32);
    const uint32_t kind = Load<uint32_t>(r + 32);
    // The word at 40 goes to envI for kind 1 and to envJ for kind 2, so at most one of them is
    // nonzero.
    v.envI = kind == 1 ? Load<int16_t>(r + 40) : 0;
    v.envJ = kind == 2 ? Load<int16_t>(r + 40) : 0;
    v.envK = Load<int16_t>(r + 44);
  } else {
    // Words 4 to 25 (envA .. envK) become 0.
    v.envA = v.envB = v.envC = v.envD = v.envE = v.envF = 0;
    v.envG = v.envH = v.envI = v.envJ = v.envK = 0;
  }
  // Unlike envA to envK, the words envL, envM and envN keep their last value when their sub-record
  // is missing.
  if (const uint8_t* r = SubRecord(environment, SubRecord48)) v.envL = Truncate(0.1 * Load<float>(r + 4));
  if (const uint8_t* r = SubRecord(environment, SubRecord56)) v.envM = Truncate(Load<float>(r + 8));
  // The same place at altitude 0.
  std::memset(position + AltitudeOffset, 0, 8);
  const uint8_t* ground = state.sim->Environment(position, GroundEnvironmentMask);
  if (const uint8_t* r = SubRecord(ground, SubRecord56)) v.envN = Truncate(Load<float>(r + 8));
}

void RefreshDates(ChorState& state) {
  SystemVars& v = state.vars;
  if (state.sim) {
    int32_t year = 0, month = 1, day = 1, weekday = 0;
    state.sim->UtcDate(&year, &month, &day, &weekday);
    // UtcDate's month counts from 1, so it is lowered by one for the bit, unlike the months of
    // CalendarDate.
    v.utcWeekdayBit = BitOf(weekday);
    v.utcDay = int16_t(day);
    v.utcMonthBit = BitOf(month - 1);
    v.utcYear = int16_t(year);
  }
  const uint8_t* sim = state.SimState();
  // The UTC words are already refreshed here; without simulation state the other date words stay
  // as they were.
  if (!sim) return;
  const int32_t year = Load<int16_t>(sim + simstate::Year);
  const int32_t dayOfYear = Load<int16_t>(sim + simstate::DayOfYear);
  const CalendarDate date = DateFromDayOfYear(year, dayOfYear);
  // FillDate also writes simYear, so the year as given must be stored after it. Year 2003 with day
  // 366 gives 1 January and simYear 2003, although the date lies in 2004.
  FillDate(&v.simWeekdayBit, &v.simDay, &v.simMonthBit, &v.simYear, date);
  // The simulator word is the year as given; the shifted one is the full year of its date.
  v.simYear = int16_t(year);
  // The time zone is subtracted, in minutes: 23 hours, zone -120 and 30 minutes give 1380 + 120 +
  // 30 = 1530, which is above 1440 and moves the date one day on.
  const int32_t minutes = 60 * Load<int16_t>(sim + simstate::ShiftHours) -
                          Load<int16_t>(sim + simstate::TimeZone) +
                          Load<int16_t>(sim + simstate::ShiftMinutes);
  const CalendarDate shifted = DateFromDayOfYear(year, ShiftedDayOfYear(dayOfYear, minutes));
  FillDate(&v.shiftedWeekdayBit, &v.shiftedDay, &v.shiftedMonthBit, &v.shiftedYear, shifted);
  v.dayPartBits = DayPartBits(Load<int16_t>(sim + simstate::TimeOfDay), sim[simstate::Hour],
                              sim[simstate::Season]);
  v.timeZoneWord = int16_t(-Load<int16_t>(sim + simstate::TimeZone));
}

void UpdateSystemVars(ChorState& state) {
  SystemVars& v = state.vars;
  const uint8_t* sim = state.SimState();
  const bool paused = sim && Load<int16_t>(sim + simstate::Paused) != 0;
  // The first refresh runs even in a pause so that the words are filled once. Later paused calls
  // return before the countdown, so they do not count towards the slow part.
  if (state.refreshedOnce && paused) return;
  if (state.sim) {
    if (const uint8_t* user = state.sim->CurrentUserObject())
      v.userObjectKindBit = ObjectKindBits(Load<uint16_t>(user + ObjectKindOffset));
  }
  if (sim) v.simWord3016 = Load<int16_t>(sim + simstate::Word3016);
  // A count of 0 without a simulator also keeps the loop below from using the null pointer.
  const int32_t count = state.sim ? state.sim->EngineCount() : 0;
  v.engineCount = int16_t(count);
  // The running bits are rebuilt from 0. If reading an engine fails, its bit and the later ones
  // stay clear, while their engineValue words keep the earlier numbers.
  v.engineRunningBits = 0;
  for (int32_t i = 0; i < count && i < 4; ++i) {
    float fraction = 0.0f;
    if (!state.sim->EngineFraction(i, &fraction)) break;
    const int16_t value = Truncate(16383.0f * fraction);
    v.engineValue[i] = value;
    // A full fraction gives 16383. A fraction of 0.1 gives 1638 and does not count as running; the
    // value must reach 1639.
    if (value > 1638) v.engineRunningBits = int16_t(v.engineRunningBits | (1 << i));
  }
  // The countdown drops before the test, so a value of 1 runs the slow part in this very call.
  if (--state.refreshCountdown <= 0) {
    RefreshEnvironment(state);
    RefreshDates(state);
    state.refreshCountdown = SlowRefreshPeriod;
  }
  state.refreshedOnce = true;
  if (!paused) v.refreshFlag = int16_t(v.refreshFlag | 1);
}

void EnableSystemVars(ChorState& state) {
  if (state.systemCallbacks) return;
  if (state.sim) state.sim->RegisterSystemCallbacks();
  // This makes the slow part due at once. Should the refresh return early because of a pause, the
  // 1 remains and the next unpaused call does it.
  state.refreshCountdown = 1;
  UpdateSystemVars(state);
  if (state.sim) {
    if (uint8_t* user = state.sim->CurrentUserObject()) UpdateObjectFlag(state, user);
  }
  state.systemCallbacks = true;
}

void UpdateObjectFlag(ChorState& state, const uint8_t* object) {
  SystemVars& v = state.vars;
  if (!object) return;
  v.objectKindBit = ObjectKindBits(Load<uint16_t>(object + ObjectKindOffset));
  const bool isUser = state.sim && object == state.sim->CurrentUserObject();
  v.userAircraftFlag = isUser ? 1 : 0;
  // The mask keeps the number within BitOf's 0 to 15: 19 becomes 3 and gives bit 8. For other
  // objects the word keeps its last value.
  if (isUser) v.userObjectBit = BitOf(int32_t(state.sim->GeoValue100() & 15));
}

}  // namespace chor
