// What both views of keydash-stats write: the one rounding and padding of
// their texts, the charts of the text views (blocks, sparkline, braille)
// and the date axis of the Progress page.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "history/Calendar.h"
#include "stats/TextHelpers.h"
#include "stats/screen/DateAxis.h"
#include "stats/screen/Shades.h"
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

// A rate reads without a naught decimal, and its shade is that of the
// figure shown: 2 of 208 reads "1%" and is shaded 1-3%, never "under 1%".
TEST(StatsTexts, ARateAndItsShadeAgree) {
  struct Case {
    double percent;
    const char* shown;
    int shade;
  };
  const Case cases[] = {
      {0, "0%", 0},        {0.94, "0.9%", 0}, {100.0 * 2 / 208, "1%", 1}, {0.96, "1%", 1},  {2.95, "3%", 2},
      {5.949, "5.9%", 2},  {0.95, "1%", 1}, {9.96, "10%", 4},  {10, "10%", 4},             {100, "100%", 4}, {6.04, "6%", 3},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RateText(c.percent), c.shown) << c.percent;
    EXPECT_EQ(ShadeOfPercent(c.percent), c.shade) << c.percent;
  }
  EXPECT_EQ(ShortDecimal(232.0), "232");
  EXPECT_EQ(ShortDecimal(-0.04), "0");
  EXPECT_EQ(ShortDecimal(46.44), "46.4");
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
  const char* lastLabel;
};

// The labels stand evenly, every k-th tick counted back from the last, on
// their ticks as far as the room allows and never touching; an axis of
// years has both its ends labelled with the year and month.
TEST(StatsScreenAxis, TheDateAxisTicksByDayWeekMonthOrYear) {
  const AxisCase cases[] = {
      {"2026-12-01", "2026-12-10", AxisUnit::Day, "12-01", "12-10"},
      {"2026-10-23", "2026-10-27", AxisUnit::Day, "10-23", "10-27"},  // five days: the last at the axis's end
      {"2026-11-20", "2026-12-21", AxisUnit::Week, "11-23", "12-21"},  // the first Monday
      {"2026-01-15", "2026-12-21", AxisUnit::Month, "2026-02", "2026-12"},
      {"2026-01-01", "2026-12-21", AxisUnit::Month, "", "2026-12"},  // the first before the room
      {"2001-06-01", "2026-12-21", AxisUnit::Year, "2001-06", "2026-12"},
      {"2024-03-09", "2026-12-21", AxisUnit::Year, "2024-03", "2026-12"},
  };
  const LabelRoom room{-1, 74};  // "days" before the axis, two columns beside its end
  for (const AxisCase& c : cases) {
    int first = DayNumber(c.first), last = DayNumber(c.last);
    EXPECT_EQ(AxisUnitFor(first, last, 72), c.unit) << c.first;
    std::vector<AxisTick> ticks = DateAxisTicks(first, last, 72, c.first == std::string("2026-01-01") ? LabelRoom{3, 74} : room);
    ASSERT_FALSE(ticks.empty()) << c.first;
    EXPECT_EQ(ticks.front().labelled ? ticks.front().label : "", c.firstLabel) << c.first;
    EXPECT_EQ(ticks.back().labelled ? ticks.back().label : "", c.lastLabel) << c.first << ": the last tick";
    if (c.unit == AxisUnit::Year) {
      EXPECT_EQ(ticks.front().column, 0) << c.first;
      EXPECT_EQ(ticks.back().column, 71) << c.first;
    }
    std::vector<size_t> labelled;
    int freeFrom = -1000;
    for (size_t i = 0; i < ticks.size(); ++i) {
      EXPECT_GE(ticks[i].column, 0);
      EXPECT_LT(ticks[i].column, 72);
      if (i > 0) {
        EXPECT_GT(ticks[i].column, ticks[i - 1].column) << c.first;
      }
      if (!ticks[i].labelled) continue;
      labelled.push_back(i);
      int width = int(ticks[i].label.size());
      EXPECT_GE(ticks[i].labelColumn, freeFrom) << c.first << ": labels never touch";
      EXPECT_LE(ticks[i].labelColumn + width, 74);
      EXPECT_LE(std::abs(ticks[i].labelColumn + (width - 1) / 2 - ticks[i].column), width) << c.first << " " << i;
      freeFrom = ticks[i].labelColumn + width + 1;
    }
    // Evenly: one step between the labels after the first (an axis of years
    // keeps its first end's label whatever the step).
    size_t from = c.unit == AxisUnit::Year ? 1 : 0;
    for (size_t i = from + 2; i < labelled.size(); ++i)
      EXPECT_EQ(labelled[i] - labelled[i - 1], labelled[from + 1] - labelled[from]) << c.first;
  }
  EXPECT_EQ(AxisColumn(DayNumber("2026-12-21"), DayNumber("2026-11-20"), DayNumber("2026-12-21"), 72), 71);
  EXPECT_EQ(AxisColumn(5, 5, 5, 72), 0) << "a span of one day";
}

}  // namespace
