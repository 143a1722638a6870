#pragma once
// The PC clocks: the 18.2 Hz timer tick and the local time of day and date.
// Real bridge: CLOCK_MONOTONIC scaled to 1193180/65536 ticks a second, and
// localtime_r.  Virtual twin: the test's virtual time.

#include <cstdint>

// The rate of the tick count: the timer's 1193180 Hz over 65536.
constexpr double ClockTicksPerSecond = 1193180.0 / 65536.0;

// The low 16 bits of the tick count (BIOS 1Ah function 0).
uint16_t ClockReadTicks();

struct ClockTime {
  int hours;       // 0..23
  int minutes;     // 0..59
  int seconds;     // 0..59
  int hundredths;  // 0..99
};
// Local time of day (DOS 2Ch).
ClockTime ClockTimeOfDay();

struct ClockDate {
  int year;   // e.g. 2026
  int month;  // 1..12
  int day;    // 1..31
};
// Local date (DOS 2Ah).
ClockDate ClockToday();
// The local time zone's offset from UTC now, in seconds, east positive
// (+3600 for UTC+01:00).  The PC had none; the history of games needs it.
int32_t ClockUtcOffset();

// A day of the host's own time zone (its /etc/localtime), whatever TZ the
// player's session sets: the date, and the moments it begins and the next
// day begins, in seconds since 1970 UTC.
struct ClockDay {
  ClockDate date;
  int64_t firstInstant;  // its 00:00:00
  int64_t endInstant;    // the next day's 00:00:00
};
// Today in the host's zone.  Players of one host who reach it over ssh from
// other zones, or set TZ for their own clock, share this day.  Call it
// while no other thread of the process runs (it sets TZ aside a moment).
ClockDay ClockHostDay();

// Microseconds of a clock that only runs forward, whatever the time of day
// does (set back, summer time): a game's length to the millisecond for its
// history.  The PC's finest reading was the tick; the history needs finer.
int64_t ClockMonotonicMicros();

// Microseconds from now until the tick reading next changes, and until the
// second of the time of day next changes.  Idle() sleeps until the sooner.
int64_t ClockMicrosToNextTick();
int64_t ClockMicrosToNextSecond();

// A seed for the random generator, from the clock (different every start).
uint64_t ClockSeed();
