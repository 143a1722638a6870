// What both views of keydash-stats write: the one rounding and padding of
// their texts, the charts of the text views (blocks, sparkline, braille)
// and the date axis of the Progress page.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "history/Calendar.h"
#include "stats/TextHelpers.h"
#include "stats/screen/DateAxis.h"
#include "stats/text/Charts.h"

namespace {

// One rounding for the pages and the text: halves away from zero, never
// a negative zero, whatever binary form the half has.
TEST(StatsTexts, OneDecimalRoundsHalvesAwayFromZero) {
  EXPECT_EQ(OneDecimal(2.25), "2.3");
  EXPECT_EQ(OneDecimal(0.05), "0.1");
  EXPECT_EQ(OneDecimal(-2.25), "-2.3");
  EXPECT_EQ(OneDecimal(-0.04), "0.0");
  EXPECT_EQ(OneDecimal(12.0), "12.0");
  EXPECT_EQ(OneDecimal(100.0 * 1 / 8), "12.5");
  EXPECT_EQ(PadLeft("\xc3\xa9t\xc3\xa9", 5), "  \xc3\xa9t\xc3\xa9") << "a column a character";
  EXPECT_EQ(PadRight("abc", 2), "abc") << "never cut";
}

TEST(StatsCharts, BarsFillFromTheBottomInEighths) {
  EXPECT_EQ(BarEighths(100, 0, 100, 2), 16);
  EXPECT_EQ(BarEighths(50, 0, 100, 2), 8);
  EXPECT_EQ(BarEighths(1, 0, 1000, 2), 1) << "above the bottom shows";
  EXPECT_EQ(BarEighths(0, 0, 100, 2), 0);
  EXPECT_EQ(BarEighths(500, 0, 100, 2), 16) << "never above full";
  EXPECT_EQ(BarGlyph(11, 0, 2), U'\u2583');  // three eighths in the top row
  EXPECT_EQ(BarGlyph(11, 1, 2), U'\u2588');
  EXPECT_EQ(BarGlyph(5, 0, 2), U' ');
  EXPECT_EQ(Sparkline({0, 7, 14}, 0, 14), "\u2581\u2585\u2588");
  EXPECT_EQ(Sparkline({5, 5}, 5, 5), "\u2584\u2584");
}

TEST(StatsCharts, TheBrailleCurveRisesWithItsValuesAndIsJoined) {
  // Low on the left, high on the right, rising between the middles of the
  // second and third cells one dot row a dot column.
  std::vector<std::string> rows = BrailleCurve({0, 0, 10, 10}, 0, 10, 1);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0], "\u28C0\u2860\u280A\u2809");
  // A steep rise over two rows: every dot row between gets its dot, so the
  // curve has no gaps.
  std::vector<std::string> steep = BrailleCurve({0, 10}, 0, 10, 2);
  ASSERT_EQ(steep.size(), 2u);
  EXPECT_EQ(steep[0], " \u285C");
  EXPECT_EQ(steep[1], "\u2870\u2801");
  std::vector<std::string> flat = BrailleCurve({3, 3}, 3, 3, 2);
  EXPECT_EQ(flat[0], "  ");
  EXPECT_EQ(flat[1], "\u28C0\u28C0");
}

struct AxisCase {
  const char* first;
  const char* last;
  AxisUnit unit;
  const char* firstLabel;  // of the first tick, "" when it is left without one
  int labelsFrom;          // the first column a label may start at
};

// The last tick always has its label, ending at the axis's end when it
// would pass it; no two labels touch, nor does one start before its room.
TEST(StatsScreenAxis, TheDateAxisTicksByDayWeekMonthOrYear) {
  const AxisCase cases[] = {
      {"2026-12-01", "2026-12-10", AxisUnit::Day, "12-01", 0},
      {"2026-10-23", "2026-10-27", AxisUnit::Day, "10-23", 0},  // five days: the last at the axis's end
      {"2026-11-20", "2026-12-21", AxisUnit::Week, "11-23", 0},  // the first Monday
      {"2026-01-15", "2026-12-21", AxisUnit::Month, "2026-02", 0},
      {"2026-01-01", "2026-12-21", AxisUnit::Month, "", 1},  // a tick at column 0, before the room
      {"2001-06-01", "2026-12-21", AxisUnit::Year, "2002", 0},
  };
  for (const AxisCase& c : cases) {
    int first = DayNumber(c.first), last = DayNumber(c.last);
    EXPECT_EQ(AxisUnitFor(first, last, 72), c.unit) << c.first;
    std::vector<AxisTick> ticks = DateAxisTicks(first, last, 72, c.labelsFrom);
    ASSERT_FALSE(ticks.empty()) << c.first;
    EXPECT_EQ(ticks.front().labelled ? ticks.front().label : "", c.firstLabel) << c.first;
    EXPECT_TRUE(ticks.back().labelled) << c.first << ": the last tick";
    const AxisTick& lastTick = ticks.back();
    int width = int(lastTick.label.size());
    EXPECT_EQ(lastTick.labelColumn + width, std::min(72, lastTick.column + width))
        << c.first << ": at its tick, or ending at the axis's end";
    int freeFrom = c.labelsFrom;
    for (size_t i = 0; i < ticks.size(); ++i) {
      EXPECT_GE(ticks[i].column, 0);
      EXPECT_LT(ticks[i].column, 72);
      if (i > 0) {
        EXPECT_GT(ticks[i].column, ticks[i - 1].column) << c.first;
      }
      if (!ticks[i].labelled) continue;
      EXPECT_GE(ticks[i].labelColumn, freeFrom) << c.first << ": labels never touch";
      EXPECT_LE(ticks[i].labelColumn + int(ticks[i].label.size()), 72);
      freeFrom = ticks[i].labelColumn + int(ticks[i].label.size()) + 1;
    }
  }
  EXPECT_EQ(AxisColumn(DayNumber("2026-12-21"), DayNumber("2026-11-20"), DayNumber("2026-12-21"), 72), 71);
  EXPECT_EQ(AxisColumn(5, 5, 5, 72), 0) << "a span of one day";
}

}  // namespace
