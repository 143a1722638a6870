// Virtual time: a microsecond counter that moves only when the program
// waits, a local calendar and clock derived from it, and a tick reading that
// the test can set to any value (a wrap, a midnight restart).

#include <cstdint>

#include "platform/Clock.h"
#include "platform/virtual/Virtual.h"
#include "platform/virtual/VirtualMachine.h"

static constexpr int64_t MicrosPerSecond = 1000000;
static constexpr int64_t MicrosPerDay = 86400 * MicrosPerSecond;
static constexpr int64_t TickNumerator = 65536LL * MicrosPerSecond;  // µs per tick * 1193180

static int64_t Now = 0;            // µs since the reset
static int64_t LocalOrigin = 0;    // local time at Now = 0, µs since 1970-01-01
static int64_t TickOriginTime = 0; // Now at which the reading was last set
static uint16_t TickOriginReading = 0;
static int32_t UtcOffset = 0;       // seconds east of UTC
static int32_t HostOffset = 0;      // the host's own zone, seconds east of UTC
static bool HostOffsetSet = false;  // else the host's zone is the player's

// Days since 1970-01-01 of a civil date (proleptic Gregorian).
static int64_t DaysFromCivil(int year, int month, int day) {
  year -= month <= 2;
  const int64_t era = (year >= 0 ? year : year - 399) / 400;
  const int64_t yoe = year - era * 400;
  const int64_t doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

static ClockDate CivilFromDays(int64_t days) {
  days += 719468;
  const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const int64_t doe = days - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  const int day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  const int year = static_cast<int>(yoe + era * 400 + (month <= 2));
  return ClockDate{year, month, day};
}

static int64_t LocalNow() { return LocalOrigin + Now; }

static int64_t TicksSinceOrigin() { return (Now - TickOriginTime) * 1193180 / TickNumerator; }

void VirtualClockReset() {
  Now = 0;
  LocalOrigin = DaysFromCivil(2026, 6, 15) * MicrosPerDay + 12 * 3600 * MicrosPerSecond;
  TickOriginTime = 0;
  TickOriginReading = 0;
  UtcOffset = 0;
  HostOffset = 0;
  HostOffsetSet = false;
}

int64_t VirtualNow() { return Now; }

void VirtualAdvanceTo(int64_t micros) {
  if (micros > Now) Now = micros;
}

void VirtualSetDate(int year, int month, int day) {
  int64_t timeOfDay = LocalNow() % MicrosPerDay;
  LocalOrigin = DaysFromCivil(year, month, day) * MicrosPerDay + timeOfDay - Now;
}

void VirtualSetTimeOfDay(int hours, int minutes, int seconds, int hundredths) {
  int64_t dayStart = LocalNow() / MicrosPerDay * MicrosPerDay;
  int64_t timeOfDay = ((hours * 60LL + minutes) * 60 + seconds) * MicrosPerSecond + hundredths * 10000LL;
  LocalOrigin = dayStart + timeOfDay - Now;
}

void VirtualSetTickReading(uint16_t reading) {
  TickOriginTime = Now;
  TickOriginReading = reading;
}

void VirtualSetUtcOffset(int32_t seconds) { UtcOffset = seconds; }

int32_t ClockUtcOffset() { return UtcOffset; }

void VirtualSetHostUtcOffset(int32_t seconds) {
  HostOffset = seconds;
  HostOffsetSet = true;
}

// The host's local time is UTC moved by its own offset.
ClockDay ClockHostDay() {
  int32_t offset = HostOffsetSet ? HostOffset : UtcOffset;
  int64_t utc = LocalNow() / MicrosPerSecond - UtcOffset;
  int64_t hostLocal = utc + offset;
  int64_t days = (hostLocal >= 0 ? hostLocal : hostLocal - 86399) / 86400;
  int64_t first = days * 86400 - offset;
  return ClockDay{CivilFromDays(days), first, first + 86400};
}

int64_t VirtualMicrosToNextTick() {
  int64_t next = TicksSinceOrigin() + 1;
  int64_t boundary = TickOriginTime + (next * TickNumerator + 1193180 - 1) / 1193180;
  return boundary - Now;
}

uint16_t ClockReadTicks() {
  return static_cast<uint16_t>(TickOriginReading + TicksSinceOrigin());
}

ClockTime ClockTimeOfDay() {
  int64_t t = LocalNow() % MicrosPerDay;
  int64_t s = t / MicrosPerSecond;
  return ClockTime{static_cast<int>(s / 3600), static_cast<int>(s / 60 % 60), static_cast<int>(s % 60),
                   static_cast<int>(t % MicrosPerSecond / 10000)};
}

ClockDate ClockToday() { return CivilFromDays(LocalNow() / MicrosPerDay); }

int64_t ClockMicrosToNextTick() { return VirtualMicrosToNextTick(); }

// Virtual time itself, which the time of day set back leaves running.
int64_t ClockMonotonicMicros() { return Now; }

int64_t ClockMicrosToNextSecond() { return MicrosPerSecond - LocalNow() % MicrosPerSecond; }

// Fixed, so that every virtual run draws the same words.
uint64_t ClockSeed() { return 20261222; }
