#pragma once
// The virtual speaker log read in tick boundaries: a sound operation run a
// little way into a tick, and every change of divisor or gate it made given
// as the number of tick boundaries since it began (0 = at the start).

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string_view>
#include <vector>

#include "platform/Idle.h"
#include "platform/virtual/Virtual.h"
#include "tests/support/VirtualFixture.h"
#include "timesound/Speaker.h"

struct Sounded {
  int boundary;  // tick boundaries since the start; -1 when not on one
  uint16_t divisor;
  bool gate;
  bool operator==(const Sounded&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Sounded& s) {
  return out << "{" << s.boundary << ", " << s.divisor << ", " << (s.gate ? "on" : "off") << "}";
}

constexpr double TickMicros = 65536.0 * 1000000.0 / 1193180.0;  // 54925.4
constexpr int64_t StartIntoTick = 20000;  // so the first tick step is short

class SpeakerLogTest : public VirtualTest {
 protected:
  int64_t start = 0;          // virtual time at which the operation began
  int64_t firstBoundary = 0;  // the first tick boundary after it
  int64_t end = 0;            // virtual time at which it returned

  // Run `operation` in virtual time, starting 20 ms into a tick.
  void RunSound(const std::function<void()>& operation) {
    VirtualRunResult result = VirtualRun([&] {
      VirtualAfter(StartIntoTick, [] {});
      Idle();
      start = VirtualNow();
      firstBoundary = start + VirtualMicrosToNextTick();
      operation();
      end = VirtualNow();
    });
    ASSERT_FALSE(result.exited);
    ASSERT_EQ(result.failure, "");
  }

  // Tick boundaries from the start to virtual time t (-1 if t is not on one).
  int BoundaryAt(int64_t t) const {
    if (t == start) return 0;
    double ticks = (t - firstBoundary) / TickMicros;
    long k = std::lround(ticks);
    if (std::fabs(t - (firstBoundary + k * TickMicros)) > 2.0) return -1;
    return int(k) + 1;
  }

  std::vector<Sounded> LogInTicks() const {
    std::vector<Sounded> out;
    for (const SpeakerEvent& e : VirtualSpeakerLog()) out.push_back({BoundaryAt(e.micros), e.divisor, e.gate});
    return out;
  }
};

// The log a tune must leave, worked out from its text: every note sets the
// divisor, switches on unless it is the rest, and switches off at the tick
// boundary where the durations so far add up.
inline std::vector<Sounded> ExpectedTuneLog(std::string_view tune) {
  std::vector<Sounded> log;
  int boundary = 0;
  uint16_t divisor = 1;
  for (size_t i = 0; i + 1 < tune.size(); i += 2) {
    uint16_t found = NoteDivisor(uint8_t(tune[i]));
    if (found != 0) divisor = found;
    log.push_back({boundary, divisor, false});
    if (divisor > 1) log.push_back({boundary, divisor, true});
    char digit = tune[i + 1];
    boundary += digit >= '0' && digit <= '9' ? digit - '0' : 0;
    log.push_back({boundary, divisor, false});
  }
  return log;
}
