#include "timesound/Clocks.h"

#include "platform/Idle.h"
#include "tests/support/VirtualFixture.h"

namespace {

class ClocksTest : public VirtualTest {};

// Runs a wait and answers the tick reading at which it returned.
template <typename Wait>
uint16_t ReadingAfter(Wait wait) {
  VirtualRunResult run = VirtualRun(wait);
  EXPECT_TRUE(run.failure.empty()) << run.failure;
  return ReadTicks();
}

TEST_F(ClocksTest, DelayTicksOfZeroReturnsAtOnce) {
  VirtualSetTickReading(100);
  int64_t before = VirtualNow();
  DelayTicks(0);
  EXPECT_EQ(VirtualNow(), before);
}

TEST_F(ClocksTest, DelayTicksWaitsToTheNthBoundaryAcrossTheWrap) {
  VirtualSetTickReading(65530);
  VirtualAfter(20000, [] {});  // the call falls inside the tick
  VirtualRun([] { Idle(); });
  EXPECT_EQ(ReadingAfter([] { DelayTicks(10); }), 4);
}

TEST_F(ClocksTest, DelayTicksEndsAtTheMidnightRestart) {
  VirtualSetTickReading(174);
  VirtualAfter(VirtualMicrosToNextTick(), [] { VirtualSetTickReading(0); });
  int64_t before = VirtualNow();
  EXPECT_EQ(ReadingAfter([] { DelayTicks(8); }), 0);
  EXPECT_LT(VirtualNow() - before, 60000);
}

TEST_F(ClocksTest, DelayTicksOfOneWaitsForTheNextBoundaryOnly) {
  VirtualSetTickReading(7);
  EXPECT_EQ(ReadingAfter([] { DelayTicks(1); }), 8);
}

TEST_F(ClocksTest, TickStepDueAcrossTheWrap) {
  VirtualSetTickReading(65535);
  ResetTickStep();
  EXPECT_FALSE(TickStepDue(1));
  VirtualSetTickReading(0);
  EXPECT_TRUE(TickStepDue(1));
  EXPECT_FALSE(TickStepDue(1));
}

TEST_F(ClocksTest, TickStepDueCountsSeveralTicksAsOneStep) {
  VirtualSetTickReading(500);
  ResetTickStep();
  for (int i = 0; i < 5; ++i) EXPECT_FALSE(TickStepDue(1));
  VirtualSetTickReading(502);
  EXPECT_TRUE(TickStepDue(1));
  EXPECT_FALSE(TickStepDue(1));
  VirtualSetTickReading(503);
  EXPECT_FALSE(TickStepDue(2));
  VirtualSetTickReading(504);
  EXPECT_TRUE(TickStepDue(2));
}

TEST_F(ClocksTest, SecondsOfDayAndWaitNextSecondAtMidnight) {
  VirtualSetTimeOfDay(23, 59, 59, 40);
  EXPECT_EQ(SecondsOfDay(), 86399);
  VirtualRunResult run = VirtualRun([] { WaitNextSecond(); });
  EXPECT_TRUE(run.failure.empty());
  EXPECT_EQ(SecondsOfDay(), 0);
  EXPECT_EQ(DateStamp().Str(), "2026- 6-16");
}

TEST_F(ClocksTest, WaitNextSecondEndsAtTheChangeNotASecondLater) {
  VirtualSetTimeOfDay(10, 0, 0, 90);
  int64_t before = VirtualNow();
  WaitNextSecond();
  EXPECT_EQ(VirtualNow() - before, 100000);
  WaitNextSecond();
  EXPECT_EQ(SecondsOfDay(), 36002);
}

TEST_F(ClocksTest, DateAndTimeTexts) {
  struct Case { int y, mo, d, h, mi, s; std::string date, time; };
  const Case cases[] = {{2027, 1, 1, 0, 0, 0, "2027- 1- 1", " 0: 0: 0"},
                        {2026, 12, 31, 23, 59, 59, "2026-12-31", "23:59:59"},
                        {2026, 3, 3, 9, 5, 7, "2026- 3- 3", " 9: 5: 7"}};
  for (const Case& c : cases) {
    VirtualSetDate(c.y, c.mo, c.d);
    VirtualSetTimeOfDay(c.h, c.mi, c.s);
    EXPECT_EQ(DateStamp().Str(), c.date);
    EXPECT_EQ(TimeStamp().Str(), c.time);
    EXPECT_EQ(DateStamp().length, 10);
    EXPECT_EQ(TimeStamp().length, 8);
  }
}

TEST_F(ClocksTest, WaitsIdleInsteadOfSpinning) {
  VirtualSetTickReading(0);
  int64_t idles = VirtualIdleCount();
  DelayTicks(18);
  EXPECT_LE(VirtualIdleCount() - idles, 19 + 2) << "one idle per tick (and per second change)";
}

}  // namespace
