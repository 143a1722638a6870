// Page 3, the minute: one game's 60 seconds as the game's speed graph draws
// them (a column a second, a cell a hit, in the colours of the time left),
// the player's best game and the average minute marked over it, its misses
// above it at the second they came, the figures and lap times of the three
// above; the replay grows the game and the best one second by second at
// the real pace, on the platform's tick clock, and leaves its result on the
// screen until a key.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "console/TextScreen.h"
#include "history/Columns.h"
#include "platform/Clock.h"
#include "platform/Utf8.h"
#include "stats/TextHelpers.h"
#include "stats/screen/ScreenText.h"
#include "stats/screen/Shades.h"
#include "stats/screen/Viewer.h"

int ReplaySecond = -1;
std::string ReplayResult;

namespace {

constexpr int GraphLeft = 11;     // the column of second 1, as in the game
constexpr int GraphBase = 24;     // a second's n-th hit on row GraphBase - n
constexpr int GraphTop = 13;      // the highest row a hit is drawn on
constexpr int MissesRow = GraphTop - 1;  // the misses of each second, over its column
constexpr int TableTop = 4;       // the names of the figures' columns, then a row for each of the three
constexpr int LapsLeft = 58;      // the first lap's column
constexpr int LapWidth = 5;
constexpr int LapsShown = 4;
uint16_t ReplayStartTick = 0;

const char* const BestMark = "\xe2\x96\xa0";     // ■
const char* const AverageMark = "\xc2\xb0";      // °
const char* const BothMark = "\xce\x98";         // Θ the best and the average at one height
const char* const GuideLine = "\xe2\x94\x80";    // ─

// The game's colours of the graph: the colour of the time left in second
// `second` of the minute, on which the hit is drawn (a colour code + 8:
// black on that colour).
uint8_t GraphColour(int second) { return uint8_t(TimeColour(int16_t(61 - second)) + 8); }

// The hits a game has in each second (the last, begun, one too): its cells' height.
int ShownHits(const GameEntry& game, int second) { return game.hitsPerSecond[size_t(second - 1)]; }

// The guide lines at 1, 5 and 10 hits, whole: over a column's cell in its
// colours turned round.
void DrawGuides(const GameEntry& shown, int upTo) {
  const char* labels[3] = {" 1:", " 5:", "10:"};
  const int heights[3] = {1, 5, 10};
  for (int i = 0; i < 3; ++i) {
    int row = GraphBase - heights[i];
    PutText(8, row, DimColour, labels[i]);
    for (int s = 1; s <= 60; ++s) {
      bool inBar = s <= upTo && ShownHits(shown, s) >= heights[i];
      PutText(GraphLeft + s - 1, row, inBar ? GraphColour(s) : DimColour, GuideLine);
    }
  }
}

// The cells of one second of the shown game; a column taller than the
// graph ends in an arrow.
void DrawSecond(int second, int hits) {
  for (int n = 1; n <= hits && GraphBase - n >= GraphTop; ++n)
    if (n != 1 && n != 5 && n != 10) PutText(GraphLeft + second - 1, GraphBase - n, GraphColour(second), " ");
  if (GraphBase - hits < GraphTop) PutText(GraphLeft + second - 1, GraphTop, GraphColour(second), "\xe2\x86\x91");  // ↑
}

// A mark at the height of `hits` over the shown game's column: in its
// colours inside the column, plain above it.
void DrawMark(int second, int hits, int shownHits, uint8_t colour, const char* mark) {
  if (hits <= 0 || GraphBase - hits < GraphTop) return;
  PutText(GraphLeft + second - 1, GraphBase - hits, hits <= shownHits ? GraphColour(second) : colour, mark);
}

// The best game's mark and the average minute's in one column, one mark
// for both where they meet.
void DrawMarks(int second, int best, int average, int shownHits) {
  if (average > 0 && average == best) {
    DrawMark(second, best, shownHits, MarkColour, BothMark);
    return;
  }
  DrawMark(second, average, shownHits, PlainColour, AverageMark);
  DrawMark(second, best, shownHits, MarkColour, BestMark);
}

// The misses of each second over its column: a figure, "+" from ten.
void DrawMisses(const std::array<int, HistorySeconds>& misses, int upTo) {
  PutText(5, MissesRow, DimColour, "miss");
  for (int s = 1; s <= upTo && s <= 60; ++s) {
    int count = misses[size_t(s - 1)];
    if (count > 0) PutText(GraphLeft + s - 1, MissesRow, BadColour, count > 9 ? "+" : std::to_string(count));
  }
}

// The length of a game as the page says it: to the tenth of a second where
// the history keeps it, else its whole seconds.
std::string LengthText(const GameEntry& game) { return ShortDecimal(GameLength(game)) + " s"; }

// The laps reached by `upTo` seconds, as many as the columns hold; while
// a replay runs, nothing yet of those to come.
std::string LapCells(const std::vector<double>& laps, double upTo) {
  std::string cells;
  for (size_t lap = 0; lap < size_t(LapsShown); ++lap)
    cells += PadLeft(lap < laps.size() && laps[lap] <= upTo ? OneDecimal(laps[lap]) : ReplaySecond >= 0 ? "" : "-", LapWidth);
  return cells;
}

void FigureRow(int row, const std::string& what, const std::string& date, const std::string& score,
               const std::string& hits, const std::string& words, const std::string& missRate, const std::string& laps) {
  PutText(2, row, row == TableTop ? HeadColour : PlainColour,
          PadRight(what, 9) + PadLeft(date, 11) + PadLeft(score, 6) + PadLeft(hits, 9) + PadLeft(words, 10) +
              PadLeft(missRate, 10));
  PutText(LapsLeft, row, row == TableTop ? HeadColour : PlainColour, laps);
}

// This game, the best one and the average side by side; during the replay
// the laps as far as it has come.
void DrawFigures(const GameEntry& shown, const GameEntry& best) {
  double upTo = ReplaySecond >= 0 ? ReplaySecond : 60.0;
  PutText(LapsLeft + 3, TableTop - 1, HeadColour, "laps at");
  std::string lapNames;
  for (int lap = 1; lap <= LapsShown; ++lap) lapNames += PadLeft(std::to_string(100 * lap), LapWidth);
  FigureRow(TableTop, "", "date", "score", "hits/min", "words/min", "miss rate", lapNames);
  FigureRow(TableTop + 1, "this game", std::string(StartDate(shown)), std::to_string(shown.score),
            ShortDecimal(HitsAMinute(shown)), ShortDecimal(HitsAMinute(shown) / 5), RateText(shown.missRateTenths / 10.0),
            LapCells(GameLaps(shown), upTo));
  FigureRow(TableTop + 2, "best game", std::string(StartDate(best)), std::to_string(best.score),
            ShortDecimal(HitsAMinute(best)), ShortDecimal(HitsAMinute(best) / 5), RateText(best.missRateTenths / 10.0),
            LapCells(GameLaps(best), upTo));
  double meanHits = ViewerPlayer.scores.meanHitsAMinute;
  size_t scored = ViewerPlayer.scored.size();
  FigureRow(TableTop + 3, "average", std::to_string(scored) + (scored == 1 ? " game" : " games"),
            ShortDecimal(ViewerPlayer.scores.meanScore), ShortDecimal(meanHits), ShortDecimal(meanHits / 5), "",
            LapCells(ViewerPlayer.meanLaps, upTo));
}

// What the marks are, in two lines.
void DrawLegend(const GameEntry& shown) {
  int column = 2;
  auto put = [&](uint8_t colour, const std::string& text) {
    PutText(column, 9, colour, text);
    column += Utf8Width(text);
  };
  put(GraphColour(1), " ");
  put(PlainColour, " this game  ");
  put(MarkColour, BestMark);
  put(PlainColour, " best game  ");
  put(PlainColour, AverageMark);
  put(PlainColour, " average minute  ");
  put(MarkColour, BothMark);
  put(PlainColour, " best and average  ");
  put(GraphColour(1), "\xe2\x86\x91");
  put(PlainColour, " more hits");
  if (shown.timed) {
    PutText(2, 10, BadColour, "1 2");
    PutText(6, 10, PlainColour, "the misses of each second, over it");
  } else {
    PutText(2, 10, DimColour, "an older game: no second of its misses kept, its laps reckoned");
  }
}

// The replay's line: how far it has come, or once over, its result.
void DrawReplayLine(const GameEntry& shown, const GameEntry& best) {
  if (ReplaySecond < 0) {
    if (!ReplayResult.empty()) PutText(2, 3, PlainColour, ReplayResult);
    return;
  }
  int shownSoFar = 0, bestSoFar = 0;
  for (int s = 1; s <= ReplaySecond; ++s) shownSoFar += ShownHits(shown, s), bestSoFar += ShownHits(best, s);
  PutText(2, 3, BadColour, "\xe2\x96\xba");  // ►
  PutText(3, 3, PlainColour,
          PadLeft(std::to_string(ReplaySecond), 3) + " s  " + std::to_string(shownSoFar) + " hits, best " +
              std::to_string(bestSoFar));
}

// The result of a replay that ran to its end, as it stays on the screen.
std::string ResultOf(const GameEntry& shown, const GameEntry& best, int seconds) {
  int hits = shown.hits, bestHits = best.hits;
  std::string text = std::to_string(seconds) + " s: " + std::to_string(hits) + " hits, ";
  if (&shown == &best) return text + "your best game";
  if (hits < bestHits) return text + std::to_string(bestHits - hits) + " behind your best";
  if (hits > bestHits) return text + std::to_string(hits - bestHits) + " ahead of your best";
  return text + "as many as your best";
}

const GameEntry& ShownGame() { return ViewerPlayer.games[size_t(ChosenGame)]; }

// The seconds a replay runs: the minute, or as long as the longer game.
int ReplaySeconds() { return std::max<int>({1, ShownGame().seconds, BestScoredGame().seconds}); }

}  // namespace

void StartReplay() {
  ReplayStartTick = ClockReadTicks();
  ReplaySecond = 0;
  ReplayResult.clear();
}

void StopReplay() {
  ReplaySecond = -1;
  ReplayResult.clear();
}

bool AdvanceReplay() {
  uint16_t elapsed = uint16_t(ClockReadTicks() - ReplayStartTick);
  int second = int(elapsed / ClockTicksPerSecond);
  if (second <= ReplaySecond) return false;
  int seconds = ReplaySeconds();
  if (second < seconds) {
    ReplaySecond = second;
    return true;
  }
  ReplaySecond = -1;  // the whole of it shown: the replay is over, its result stays
  ReplayResult = ResultOf(ShownGame(), BestScoredGame(), seconds);
  return true;
}

void DrawMinutePage() {
  if (DrawNothingToShow(true)) return;
  const std::vector<GameEntry>& games = ViewerPlayer.games;
  const GameEntry& shown = ShownGame();
  const GameEntry& best = BestScoredGame();
  const MinuteCurve& minute = ViewerPlayer.minute;
  PutText(2, 2, PlainColour,
          "Game " + std::to_string(ChosenGame + 1) + " of " + std::to_string(games.size()) + "  " +
              std::string(shown.started.View().substr(0, 10)) + " " + std::string(shown.started.View().substr(11, 5)) +
              "  ended: " + GameEndWord(shown.ended) + ", " + LengthText(shown));
  DrawReplayLine(shown, best);
  DrawFigures(shown, best);
  DrawLegend(shown);
  int upTo = ReplaySecond >= 0 ? ReplaySecond : 60;
  DrawGuides(shown, upTo);
  if (shown.timed) DrawMisses(MissesBySecond(shown), upTo);
  for (int s = 1; s <= upTo; ++s) {
    int hits = ShownHits(shown, s);
    DrawSecond(s, hits);
    int average = ReplaySecond < 0 && s <= minute.playedSeconds ? int(std::lround(minute.hits[size_t(s - 1)])) : 0;
    DrawMarks(s, best.hitsPerSecond[size_t(s - 1)], average, hits);
  }
}
