// The real tick clock and Idle(): ticks at 1193180/65536 a second, every
// boundary seen by a loop that waits for it, about one Idle() pass per tick
// (no spinning), with the screen closed and with it open in a terminal.

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "tests/support/TmuxSession.h"
#include "tests/support/TempDir.h"

namespace {

constexpr int Ticks = 20;
constexpr double TickMicros = 65536.0 * 1e6 / 1193180.0;  // 54925.4

struct ClockReport {
  int ticks = -1, jumps = -1, secondChanges = -1;
  long idles = -1;
  long long elapsedMicros = -1, longestAnswer = -1;
};

ClockReport ReadReport(const std::string& path) {
  ClockReport report;
  std::istringstream in(ReadWholeFile(path));
  in >> report.ticks >> report.jumps >> report.idles >> report.elapsedMicros >> report.secondChanges >>
      report.longestAnswer;
  return report;
}

void ExpectSteadyTicks(const ClockReport& report) {
  EXPECT_EQ(report.ticks, Ticks);
  EXPECT_EQ(report.jumps, 0) << "a loop waiting tick by tick missed a boundary";
  EXPECT_LE(report.idles, Ticks + report.secondChanges + 3) << "Idle() woke more often than the events";
  // The first boundary may be seen late, never the ticks come early.
  EXPECT_GE(report.elapsedMicros, (Ticks - 1) * TickMicros);
  EXPECT_LE(report.elapsedMicros, Ticks * TickMicros + 250000);  // a loaded machine wakes late
  EXPECT_LE(report.longestAnswer, 54926);
  EXPECT_GT(report.longestAnswer, 50000);
}

std::string ProbeCommand(const std::string& report, const char* mode) {
  return ShellQuote(std::string(KEYDASH_PROBE_DIR) + "/clock_probe") + " " + std::to_string(Ticks) + " " +
         ShellQuote(report) + " " + mode;
}

TEST(RealClock, TicksAtTheTimerRateWithTheScreenClosed) {
  TempDir dir;
  std::string report = dir.path + "/clock.txt";
  ASSERT_EQ(std::system(ProbeCommand(report, "closed").c_str()), 0);
  ExpectSteadyTicks(ReadReport(report));
}

TEST(RealClock, TicksAtTheTimerRateInTheTerminalsInputWait) {
  if (!TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  TempDir dir;
  std::string report = dir.path + "/clock.txt";
  TmuxSession tmux(dir.path);
  ASSERT_TRUE(tmux.Start(80, 25, "env TERM=screen LANG=C.UTF-8 " + ProbeCommand(report, "screen")));
  ASSERT_EQ(tmux.WaitForExitStatus(10.0), 0) << tmux.CaptureText();
  ExpectSteadyTicks(ReadReport(report));
}

}  // namespace
