// The clocks on the real machine: the PC timer tick from CLOCK_MONOTONIC,
// the time of day and the date from the realtime clock and localtime_r.

#include "platform/Clock.h"

#include <stdlib.h>
#include <time.h>

#include <string>
#include <unistd.h>

#include "platform/real/MonotonicClock.h"

// The PC timer chip's input clock, which 65536 divides into the 18.2 ticks a
// second that every wait and elapsed time of the game is counted in.
static constexpr int64_t TimerHz = 1193180;
static constexpr int64_t TicksDivisor = 65536;
static constexpr int64_t NanosPerSecond = 1000000000;

// The realtime clock, whose second is the time of day's.
static timespec RealNow() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return now;
}

// Whole seconds give whole periods, so only the fraction is rounded down and
// the count stays exact however long the machine has run.
static int64_t TimerPeriods(int64_t nanos) {
  return nanos / NanosPerSecond * TimerHz + nanos % NanosPerSecond * TimerHz / NanosPerSecond;
}

// Ticks since boot, cut to 16 bits as the PC's counter reads.
uint16_t ClockReadTicks() {
  return static_cast<uint16_t>(TimerPeriods(MonotonicNanos()) / TicksDivisor);
}

// The tick's own source, in microseconds.
int64_t ClockMonotonicMicros() { return MonotonicMicros(); }

// The sooner boundary is reached when the remaining periods have passed;
// rounding up keeps the answer at or after the boundary.
int64_t ClockMicrosToNextTick() {
  int64_t periods = TimerPeriods(MonotonicNanos());
  int64_t remaining = (periods / TicksDivisor + 1) * TicksDivisor - periods;
  return (remaining * 1000000 + TimerHz - 1) / TimerHz;
}

// The local second changes with the realtime clock's (time zones are offset
// by whole seconds); rounded up to the microsecond.
int64_t ClockMicrosToNextSecond() {
  timespec now = RealNow();
  return (NanosPerSecond - now.tv_nsec + 999) / 1000;
}

// The game reads the time of day twice a pass, so the calendar fields of the
// latest second are kept and the time zone is looked up once a second.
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
  timespec now = RealNow();
  tm local = LocalTime(now);
  int seconds = local.tm_sec > 59 ? 59 : local.tm_sec;  // a leap second reads as :59
  return ClockTime{local.tm_hour, local.tm_min, seconds, static_cast<int>(now.tv_nsec / 10000000)};
}

// Today in the local time zone.
ClockDate ClockToday() {
  tm local = LocalTime(RealNow());
  return ClockDate{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

// tm_gmtoff of the same conversion, so summer time counts.
int32_t ClockUtcOffset() { return static_cast<int32_t>(LocalTime(RealNow()).tm_gmtoff); }

// The host's zone is the one the system reads with TZ unset; the player's
// TZ is put back at once, so every other reading keeps his own zone.
ClockDay ClockHostDay() {
  const char* set = getenv("TZ");
  bool hadZone = set != nullptr;
  std::string zone = hadZone ? set : "";
  unsetenv("TZ");
  tzset();
  time_t now = RealNow().tv_sec;
  tm local{};
  localtime_r(&now, &local);
  tm first = local;
  first.tm_hour = first.tm_min = first.tm_sec = 0;
  first.tm_isdst = -1;
  tm next = first;
  next.tm_mday += 1;
  next.tm_isdst = -1;
  ClockDay day{ClockDate{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday}, int64_t(mktime(&first)),
               int64_t(mktime(&next))};
  if (hadZone) setenv("TZ", zone.c_str(), 1);
  tzset();
  return day;
}

// Mixes both clocks and the process number, so two starts in the same
// nanosecond still differ.
uint64_t ClockSeed() {
  timespec real = RealNow();
  int64_t mono = MonotonicNanos();
  uint64_t seed = static_cast<uint64_t>(real.tv_sec) * 1000000007ULL + static_cast<uint64_t>(real.tv_nsec);
  seed ^= (static_cast<uint64_t>(mono % NanosPerSecond) << 21) ^ static_cast<uint64_t>(mono / NanosPerSecond);
  seed ^= static_cast<uint64_t>(getpid()) << 40;
  seed ^= seed >> 33;
  seed *= 0xFF51AFD7ED558CCDULL;
  seed ^= seed >> 33;
  return seed;
}
