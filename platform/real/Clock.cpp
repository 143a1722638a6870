// The clocks on the real machine: the PC timer tick from CLOCK_MONOTONIC,
// the time of day and the date from the realtime clock and localtime_r.

#include "platform/Clock.h"

#include <time.h>
#include <unistd.h>

// The timer's input clock and its divisor: 1193180 / 65536 ticks a second.
static constexpr int64_t TimerHz = 1193180;
static constexpr int64_t TicksDivisor = 65536;
static constexpr int64_t NanosPerSecond = 1000000000;

// The reading of one of the system clocks.
static timespec Now(clockid_t clock) {
  timespec now{};
  clock_gettime(clock, &now);
  return now;
}

// Time since boot counted in periods of the timer's input clock (exact:
// whole seconds give whole periods, so only the fraction is rounded down).
static int64_t TimerPeriods(const timespec& now) {
  return static_cast<int64_t>(now.tv_sec) * TimerHz + static_cast<int64_t>(now.tv_nsec) * TimerHz / NanosPerSecond;
}

// Ticks since boot, cut to 16 bits as the PC's counter reads.
uint16_t ClockReadTicks() {
  return static_cast<uint16_t>(TimerPeriods(Now(CLOCK_MONOTONIC)) / TicksDivisor);
}

// The sooner boundary is reached when the remaining periods have passed;
// rounding up keeps the answer at or after the boundary.
int64_t ClockMicrosToNextTick() {
  int64_t periods = TimerPeriods(Now(CLOCK_MONOTONIC));
  int64_t remaining = (periods / TicksDivisor + 1) * TicksDivisor - periods;
  return (remaining * 1000000 + TimerHz - 1) / TimerHz;
}

// The local second changes with the realtime clock's (time zones are offset
// by whole seconds); rounded up to the microsecond.
int64_t ClockMicrosToNextSecond() {
  timespec now = Now(CLOCK_REALTIME);
  return (NanosPerSecond - now.tv_nsec + 999) / 1000;
}

// The calendar fields of a realtime reading in the local time zone.  The
// game reads the time of day twice in every pass of its loop, so the fields
// of the latest second are kept: the time zone is looked up once a second.
static tm LocalTime(const timespec& now) {
  static time_t keptSecond = 0;
  static bool kept = false;
  static tm local{};
  if (!kept || now.tv_sec != keptSecond) {
    keptSecond = now.tv_sec;
    kept = true;
    localtime_r(&keptSecond, &local);
  }
  return local;
}

// Hours to seconds from localtime_r, hundredths from the same reading.
ClockTime ClockTimeOfDay() {
  timespec now = Now(CLOCK_REALTIME);
  tm local = LocalTime(now);
  int seconds = local.tm_sec > 59 ? 59 : local.tm_sec;  // a leap second reads as :59
  return ClockTime{local.tm_hour, local.tm_min, seconds, static_cast<int>(now.tv_nsec / 10000000)};
}

// Today in the local time zone.
ClockDate ClockToday() {
  tm local = LocalTime(Now(CLOCK_REALTIME));
  return ClockDate{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

// tm_gmtoff of the same conversion, so summer time counts.
int32_t ClockUtcOffset() { return static_cast<int32_t>(LocalTime(Now(CLOCK_REALTIME)).tm_gmtoff); }

// Mixes both clocks and the process number, so two starts in the same
// nanosecond still differ.
uint64_t ClockSeed() {
  timespec real = Now(CLOCK_REALTIME);
  timespec mono = Now(CLOCK_MONOTONIC);
  uint64_t seed = static_cast<uint64_t>(real.tv_sec) * 1000000007ULL + static_cast<uint64_t>(real.tv_nsec);
  seed ^= (static_cast<uint64_t>(mono.tv_nsec) << 21) ^ static_cast<uint64_t>(mono.tv_sec);
  seed ^= static_cast<uint64_t>(getpid()) << 40;
  seed ^= seed >> 33;
  seed *= 0xFF51AFD7ED558CCDULL;
  seed ^= seed >> 33;
  return seed;
}
