#pragma once
// The real bridges' one time source for ticks, waits and deadlines:
// CLOCK_MONOTONIC, which setting the time of day never moves.  Only
// platform/real/ includes this.

#include <time.h>

#include <cstdint>

// Nanoseconds since an unspecified start (the machine's boot).
inline int64_t MonotonicNanos() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// The same reading in whole microseconds.
inline int64_t MonotonicMicros() { return MonotonicNanos() / 1000; }
