// Clock probe: waits through a number of timer ticks the way the game's
// loops do (Idle() between readings) and reports what it saw, so the clock
// end-to-end test can check the tick rate and that every boundary is seen
// without spinning.  With "screen" it waits with the screen open (the
// terminal's input wait, run it in a terminal), otherwise with it closed.
//
//   clock_probe <ticks> <report-file> [screen]
//
// The report has one line: ticks seen, readings that jumped by more than one
// tick, Idle() passes, microseconds elapsed, seconds of the time of day seen
// to change, and the largest ClockMicrosToNextTick() answer.

#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/Clock.h"
#include "platform/Idle.h"
#include "platform/Process.h"
#include "platform/Video.h"

// Monotonic time in microseconds, independent of the clock under test.
static int64_t MonotonicMicros() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int64_t>(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

// Counts ticks, jumps and Idle() passes until enough ticks have passed.
int main(int argc, char** argv) {
  if (argc < 3) return 2;
  ProcessInstallSignalHandlers();
  int wanted = std::atoi(argv[1]);
  bool screen = argc > 3 && std::strcmp(argv[3], "screen") == 0;
  if (screen) {
    VideoSetMode(TextVideoMode);
    const char text[] = "CLOCK PROBE";
    VideoWriteString(0, 0, 0x07, reinterpret_cast<const uint8_t*>(text), sizeof text - 1);
  }
  // Start on a boundary, as a tick wait does.
  uint16_t last = ClockReadTicks();
  while (ClockReadTicks() == last) Idle();
  last = ClockReadTicks();
  int lastSecond = ClockTimeOfDay().seconds;
  int ticks = 0, jumps = 0, secondChanges = 0;
  long idles = 0;
  int64_t longestAnswer = 0;
  int64_t start = MonotonicMicros();
  while (ticks < wanted) {
    int64_t answer = ClockMicrosToNextTick();
    if (answer > longestAnswer) longestAnswer = answer;
    Idle();
    ++idles;
    uint16_t now = ClockReadTicks();
    if (now != last) {
      ticks += static_cast<uint16_t>(now - last);
      if (static_cast<uint16_t>(now - last) != 1) ++jumps;
      last = now;
    }
    int second = ClockTimeOfDay().seconds;
    if (second != lastSecond) ++secondChanges;
    lastSecond = second;
  }
  int64_t elapsed = MonotonicMicros() - start;
  FILE* report = std::fopen(argv[2], "w");
  if (report == nullptr) return 2;
  std::fprintf(report, "%d %d %ld %lld %d %lld\n", ticks, jumps, idles, static_cast<long long>(elapsed),
               secondChanges, static_cast<long long>(longestAnswer));
  std::fclose(report);
  ProcessExit(0);
}
