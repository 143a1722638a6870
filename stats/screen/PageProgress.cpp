// Page 1, progress: the scores on an axis of real dates (a column the mean
// of the games of its days), or a column a game while the games span a few
// days, their miss rate under it in shades, the best game marked with its
// date, a line along the recent average and the trend below; the personal
// bests with their dates and the last game beside the best.

#include <algorithm>
#include <string>
#include <vector>

#include "history/Calendar.h"
#include "records/Statistics.h"
#include "stats/TextHelpers.h"
#include "stats/screen/DateAxis.h"
#include "stats/screen/ScreenText.h"
#include "stats/screen/Shades.h"
#include "stats/screen/Viewer.h"

namespace {

constexpr int ChartLeft = 7;      // the first column of the chart
constexpr int ChartWidth = 72;    // columns 7 to 78
constexpr int ChartTop = 3;
constexpr int ChartRows = 9;      // rows 3 to 11, two half blocks each
constexpr int AxisRow = ChartTop + ChartRows;  // 12, the dates below it
constexpr int MissRow = AxisRow + 2;           // 14
constexpr int BestsTop = 17;                   // the personal bests and the last game beside the best
constexpr int BestsDateColumn = 27;            // the personal bests' dates, or the note of one missing
constexpr int ComparedLeft = 45;               // the last game beside the best, clear of the longest note
constexpr int FewDays = 7;                     // a span of at most this many days shows every game
constexpr int WidestGameBar = 3;               // the columns of a game's bar when there is room

const char* const AverageLine = "\xe2\x95\x90";  // ═

// What a column shows: the games of its days (or its one game), their mean
// score and their miss rate together.
struct ChartColumn {
  long games = 0;
  long scores = 0;
  long misses = 0, keys = 0;
  int width = 1;  // the columns its bar takes
};

// The columns of the chart, the axis's ticks and the name of its unit.
struct ChartLayout {
  std::vector<ChartColumn> columns = std::vector<ChartColumn>(ChartWidth);
  std::vector<AxisTick> ticks;
  std::string unit;
  bool byGame = false;
  int bestBar = 0;     // the column of the best game's bar (of its day's)
  int bestColumn = 0;  // the middle of that bar, for its mark
};

const std::vector<GameEntry>& Games() { return ViewerPlayer.games; }
const GameEntry& Scored(size_t i) { return Games()[ViewerPlayer.scored[i]]; }

void AddGame(ChartColumn& column, const GameEntry& game) {
  ++column.games;
  column.scores += game.score;
  column.misses += game.misses;
  column.keys += game.hits + game.misses;
}

// The label room of an axis whose unit's name stands before it, a blank apart.
LabelRoom RoomAfter(const std::string& unit) { return LabelRoom{int(unit.size()) + 2 - ChartLeft, 81 - ChartLeft}; }

// A column a game, spread over the chart, as wide as their number allows;
// ticks at the first game of each day, or at every game (by its time) when
// they are all of one day.
ChartLayout GameLayout() {
  ChartLayout layout;
  layout.unit = "games";
  layout.byGame = true;
  size_t n = ViewerPlayer.scored.size();
  int width = std::clamp(int(ChartWidth / n) - 1, 1, WidestGameBar);
  bool oneDay = StartDate(Scored(0)) == StartDate(Scored(n - 1));
  for (size_t i = 0; i < n; ++i) {
    const GameEntry& game = Scored(i);
    int column = n == 1 ? 0 : int(i * size_t(ChartWidth - width) / (n - 1));
    AddGame(layout.columns[size_t(column)], game);
    layout.columns[size_t(column)].width = width;
    if (ViewerPlayer.scored[i] == ViewerPlayer.bests.bestScore) {
      layout.bestBar = column;
      layout.bestColumn = column + (width - 1) / 2;
    }
    if (oneDay) layout.ticks.push_back(AxisTick{column + (width - 1) / 2, std::string(game.started.View().substr(11, 5))});
    else if (i == 0 || StartDate(game) != StartDate(Scored(i - 1)))
      layout.ticks.push_back(AxisTick{column + (width - 1) / 2, std::string(StartDate(game).substr(5))});
  }
  LabelEvenly(layout.ticks, RoomAfter(layout.unit));
  return layout;
}

// A column a day of real dates, the mean of its games.
ChartLayout DateLayout(int firstDay, int lastDay) {
  ChartLayout layout;
  const char* units[] = {"days", "weeks", "months", "years"};
  layout.unit = units[int(AxisUnitFor(firstDay, lastDay, ChartWidth))];
  std::string_view lastDate;
  int column = 0;
  for (size_t i = 0; i < ViewerPlayer.scored.size(); ++i) {
    const GameEntry& game = Scored(i);
    if (StartDate(game) != lastDate) {
      lastDate = StartDate(game);
      column = AxisColumn(DayNumber(lastDate), firstDay, lastDay, ChartWidth);
    }
    AddGame(layout.columns[size_t(column)], game);
  }
  layout.bestBar = layout.bestColumn = AxisColumn(DayNumber(StartDate(BestScoredGame())), firstDay, lastDay, ChartWidth);
  layout.ticks = DateAxisTicks(firstDay, lastDay, ChartWidth, RoomAfter(layout.unit));
  return layout;
}

ChartLayout LayoutOfChart() {
  int firstDay = DayNumber(StartDate(Scored(0)));
  int lastDay = DayNumber(StartDate(Scored(ViewerPlayer.scored.size() - 1)));
  if (lastDay - firstDay < FewDays && ViewerPlayer.scored.size() <= size_t(ChartWidth)) return GameLayout();
  return DateLayout(firstDay, lastDay);
}

int MeanOf(const ChartColumn& column) {
  double mean = double(column.scores) / double(column.games);
  return int(mean < 0 ? mean - 0.5 : mean + 0.5);
}

// Half rows of a score between low (0) and high (2 * ChartRows).
int HalfRows(double score, int low, int high) {
  int halves = int((score - low) * 2 * ChartRows * 2 / (high - low) + 1) / 2;
  if (score > low && halves < 1) halves = 1;
  return std::clamp(halves, 0, 2 * ChartRows);
}

int MissShadeOf(const ChartColumn& column) {
  return ShadeOfPercent(column.keys == 0 ? 0 : 100.0 * double(column.misses) / double(column.keys));
}

// The row (0 at the top) of the cell that holds half row `halves` (from 1).
int RowOfHalf(int halves) { return ChartRows - 1 - (std::max(halves, 1) - 1) / 2; }

void DrawBar(int column, int halves, uint8_t colour) {
  for (int r = 0; r < ChartRows; ++r) {
    int bottom = (ChartRows - 1 - r) * 2;
    if (halves >= bottom + 2) PutText(ChartLeft + column, ChartTop + r, colour, "\xe2\x96\x88");  // █
    else if (halves == bottom + 1) PutText(ChartLeft + column, ChartTop + r, colour, "\xe2\x96\x84");  // ▄
  }
}

void DrawScale(int low, int high) {
  for (int r = 0; r < ChartRows; ++r) PutText(6, ChartTop + r, DimColour, "\xe2\x94\x82");  // │
  PutText(1, ChartTop, DimColour, PadLeft(std::to_string(high), 5) + "\xe2\x94\xa4");               // ┤
  PutText(1, ChartTop + ChartRows / 2, DimColour, PadLeft(std::to_string(low + (high - low) / 2), 5) + "\xe2\x94\xa4");
  PutText(1, AxisRow, DimColour, PadLeft(std::to_string(low), 5) + "\xe2\x94\x94");  // └
}

// The rule with its ticks, the labels under them and the unit's name before
// them, a blank apart.
void DrawAxis(const ChartLayout& layout) {
  std::vector<bool> ticked(ChartWidth, false);
  for (const AxisTick& tick : layout.ticks) ticked[size_t(tick.column)] = true;
  std::string rule;
  for (int c = 0; c < ChartWidth; ++c) rule += ticked[size_t(c)] ? "\xe2\x94\xac" : "\xe2\x94\x80";  // ┬ ─
  PutText(ChartLeft, AxisRow, DimColour, rule);
  for (const AxisTick& tick : layout.ticks)
    if (tick.labelled) PutText(ChartLeft + tick.labelColumn, AxisRow + 1, PlainColour, tick.label);
  PutText(1, AxisRow + 1, DimColour, layout.unit);
}

// The line of the recent average across the chart, at the cell of its
// height: over a bar's whole cell in the bar's colours turned round, so
// that it runs unbroken; a bar whose top is half that cell keeps it.
void DrawAverageLine(const std::vector<int>& barHalves, const std::vector<uint8_t>& barColours, int halves) {
  int row = RowOfHalf(halves);
  int below = (ChartRows - 1 - row) * 2;  // half rows under the line's cell
  for (int c = 0; c < ChartWidth; ++c) {
    int bar = barHalves[size_t(c)];
    if (bar == below + 1) continue;
    uint8_t colour = bar >= below + 2 ? uint8_t(barColours[size_t(c)] + 8) : PlainColour;
    PutText(ChartLeft + c, ChartTop + row, colour, AverageLine);
  }
}

// The bars, the miss rates under them, the average's line, the axis and the
// best game marked with its score and date; whether a bar is a game.
bool DrawChart() {
  const GameEntry& best = BestScoredGame();
  ChartLayout layout = LayoutOfChart();
  // From a little below the lowest column, so that the differences show.
  int lowest = best.score;
  for (const ChartColumn& column : layout.columns)
    if (column.games > 0) lowest = std::min(lowest, MeanOf(column));
  int low = lowest >= 0 ? std::max(0, (lowest - 10) / 10 * 10) : -((-lowest + 49) / 50) * 50;
  int top = std::max(int(best.score), low + 10);
  int high = low + ((top - low) * 2 * ChartRows / (2 * ChartRows - 2) + 9) / 10 * 10;
  DrawScale(low, high);
  PutText(1, MissRow, DimColour, "miss");
  std::vector<int> barHalves(ChartWidth, 0);
  std::vector<uint8_t> barColours(ChartWidth, HeadColour);
  for (int c = 0; c < ChartWidth; ++c) {
    const ChartColumn& column = layout.columns[size_t(c)];
    if (column.games == 0) continue;
    int shade = MissShadeOf(column);
    uint8_t colour = c == layout.bestBar ? MarkColour : HeadColour;
    for (int w = 0; w < column.width && c + w < ChartWidth; ++w) {
      barHalves[size_t(c + w)] = HalfRows(MeanOf(column), low, high);
      barColours[size_t(c + w)] = colour;
      DrawBar(c + w, barHalves[size_t(c + w)], colour);
      PutText(ChartLeft + c + w, MissRow, shade >= 3 ? BadColour : shade >= 1 ? PlainColour : GoodColour,
              MissShadeGlyphs[shade]);
    }
  }
  DrawAverageLine(barHalves, barColours, HalfRows(toDouble(ViewerPlayer.scores.recentAverage), low, high));
  DrawAxis(layout);
  int filled = (HalfRows(best.score, low, high) + 1) / 2;
  int markRow = std::max(ChartTop, ChartTop + ChartRows - 1 - filled);
  PutText(ChartLeft + layout.bestColumn, markRow, MarkColour, "\xe2\x96\xa0");  // ■
  std::string label = "best " + std::to_string(best.score) + " on " + std::string(StartDate(best));
  int bestColumn = layout.bestColumn;
  int labelColumn = bestColumn < ChartWidth / 2 ? ChartLeft + bestColumn + 2 : ChartLeft + bestColumn - 1 - int(label.size());
  PutText(labelColumn, markRow, MarkColour, label);
  return layout.byGame;
}

// The shades of the miss rates and what a bar is; the line of the recent
// average and the trend, as the text view words it.
void DrawLegend(bool byGame) {
  int column = ChartLeft;
  for (int s = 0; s < 5; ++s) {
    std::string bounds = s == 0 ? " under 1%" : s == 4 ? " 10% up" : " " + ShortDecimal(MissShadeFrom[s]) + "-" + ShortDecimal(MissShadeFrom[s + 1]) + "%";
    PutText(column, MissRow + 1, s >= 3 ? BadColour : s >= 1 ? PlainColour : GoodColour, MissShadeGlyphs[s]);
    PutText(column + 1, MissRow + 1, DimColour, bounds);
    column += 1 + int(bounds.size()) + 2;
  }
  PutText(column + 1, MissRow + 1, DimColour, byGame ? "a bar: a game" : "a bar: its days' mean");
  std::string average = " recent average " + ShortDecimal(toDouble(ViewerPlayer.scores.recentAverage));
  PutText(2, MissRow + 2, PlainColour, AverageLine);
  PutText(3, MissRow + 2, DimColour, average);
  const Trend& trend = ViewerPlayer.trend;
  int trendColumn = 3 + int(average.size()) + 3;
  if (trend.before == 0) {
    PutText(trendColumn, MissRow + 2, DimColour, "Trend: from 11 games on");
    return;
  }
  double change = trend.latestMean - trend.beforeMean;
  std::string said = OneDecimal(change) == "0.0" ? "level" : change > 0 ? "up " + ShortDecimal(change) : "down " + ShortDecimal(-change);
  std::string text = "Trend: latest 10 " + ShortDecimal(trend.latestMean) + ", the " + std::to_string(trend.before) +
                     " before " + ShortDecimal(trend.beforeMean) + ": ";
  PutText(trendColumn, MissRow + 2, PlainColour, text);
  PutText(trendColumn + int(text.size()), MissRow + 2, said == "level" ? PlainColour : change > 0 ? GoodColour : BadColour, said);
}

std::string Percent(int tenths) { return RateText(tenths / 10.0); }

// The days of the games: " on" one day, " from" one " to" another.
std::string SpanText(std::string_view first, std::string_view last) {
  return first == last ? " on " + std::string(first) : " from " + std::string(first) + " to " + std::string(last);
}

// Words a minute, a word being five keys as typing programs count it.
std::string WordsAMinute(const GameEntry& game) { return ShortDecimal(HitsAMinute(game) / 5); }

void BestLine(int row, const char* what, const std::string& value, std::string_view date) {
  PutText(2, row, PlainColour, PadRight(what, 17) + PadLeft(value, 6) + "  ");
  PutText(BestsDateColumn, row, HeadColour, std::string(date));
}

void DrawBests() {
  const PersonalBests& bests = ViewerPlayer.bests;
  const std::vector<GameEntry>& games = Games();
  PutText(2, BestsTop, HeadColour, "Personal bests");
  BestLine(BestsTop + 1, "best score", std::to_string(BestScoredGame().score), StartDate(BestScoredGame()));
  BestLine(BestsTop + 2, "most hits", std::to_string(games[bests.mostHits].hits), StartDate(games[bests.mostHits]));
  if (bests.lowestMissRate != NoGame)
    BestLine(BestsTop + 3, "lowest miss rate", Percent(games[bests.lowestMissRate].missRateTenths),
             StartDate(games[bests.lowestMissRate]));
  else
    BestLine(BestsTop + 3, "lowest miss rate", "-", "no whole minute");
  BestLine(BestsTop + 4, "games in a day", std::to_string(bests.mostGamesInADay), bests.mostGamesDate);
  PutText(2, BestsTop + 5, DimColour, "(the miss rate over a whole minute)");
}

void CompareLine(int row, const char* what, const std::string& last, const std::string& best) {
  PutText(ComparedLeft, row, PlainColour, PadRight(what, 12) + PadLeft(last, 10) + PadLeft(best, 12));
}

// The last game beside the best; the best's rank title heads the page.
void DrawLastAgainstBest() {
  const GameEntry& last = Scored(ViewerPlayer.scored.size() - 1);
  const GameEntry& best = BestScoredGame();
  PutText(ComparedLeft, BestsTop, HeadColour, PadRight("", 12) + PadLeft("last game", 10) + PadLeft("best game", 12));
  CompareLine(BestsTop + 1, "date", std::string(StartDate(last)), std::string(StartDate(best)));
  CompareLine(BestsTop + 2, "score", std::to_string(last.score), std::to_string(best.score));
  CompareLine(BestsTop + 3, "hits/minute", ShortDecimal(HitsAMinute(last)), ShortDecimal(HitsAMinute(best)));
  CompareLine(BestsTop + 4, "words/minute", WordsAMinute(last), WordsAMinute(best));
  CompareLine(BestsTop + 5, "miss rate", Percent(last.missRateTenths), Percent(best.missRateTenths));
  PutText(ComparedLeft, BestsTop + 6, PlainColour, "rank, last");
  PutText(ComparedLeft + 12, BestsTop + 6, uint8_t(RankColour(int16_t(last.score)) + 8),
          " " + std::string(RankTitle(int16_t(last.score)).View()) + " ");
}

}  // namespace

void DrawProgressPage() {
  if (DrawNothingToShow(true)) return;
  const GameEntry& best = BestScoredGame();
  size_t games = ViewerPlayer.scored.size();
  std::string title(RankTitle(int16_t(best.score)).View());
  PutCodes(2, 2, PlainColour, std::string(ViewerPlayer.name.View()));
  PutText(12, 2, uint8_t(RankColour(int16_t(best.score)) + 8), " " + title + " ");
  PutText(15 + int(title.size()), 2, PlainColour,
          std::to_string(games) + (games == 1 ? " game" : " games") + SpanText(StartDate(Scored(0)), StartDate(Scored(games - 1))));
  DrawLegend(DrawChart());
  DrawBests();
  DrawLastAgainstBest();
}
