// keydash-stats NAME: one player's progress.

#include <algorithm>
#include <cmath>

#include "history/GameLine.h"
#include "history/PlayerNames.h"
#include "platform/Cp437.h"
#include "records/Statistics.h"
#include "stats/TextHelpers.h"
#include "stats/text/Charts.h"
#include "stats/text/Views.h"

namespace {

constexpr int FullChartRows = 8;    // the score chart's height in lines
constexpr int FittedChartRows = 6;  // the same in a view that fits 80x24
constexpr int CurveRows = 4;        // the minute's height in lines
constexpr int AxisWidth = 8;        // "   318 ┤" before a chart's first column
constexpr size_t FullListedKeys = 6;    // weakest keys and words shown
constexpr size_t FittedListedKeys = 4;  // the same in a view that fits 80x24

const char* const BarLooks = "32";       // green
const char* const BestLooks = "93";      // bright yellow
const char* const AverageLooks = "36";   // cyan
const char* const HeadingLooks = "1;97";  // bold bright white

// Name, rank of the best score and the span of the games.
std::string HeadLines(const PlayerFigures& player, const MemberRecord* member, const ViewLooks& looks) {
  const ScoreFigures& figures = player.scores;
  std::string name = ShownName(player.games.front().name);
  int best = member != nullptr ? member->bestScore : figures.best;  // the title the game greets with
  std::string text = Paint(name, HeadingLooks, looks) + "  " + RankTitle(int16_t(best)).Str() + "  " +
                     std::to_string(figures.games) + (figures.games == 1 ? " game, " : " games, ") +
                     std::string(FirstDate(player));
  if (LastDate(player) != FirstDate(player)) text += " to " + std::string(LastDate(player));
  text += "\n";
  if (member != nullptr) {
    text += WrappedLine("Member since " + IsoDate(Cp437ToUtf8(member->registered.View())) + ": " +
                        std::to_string(member->games) + (member->games == 1 ? " game, best " : " games, best ") +
                        std::to_string(member->bestScore) +
                        ", average " + FormatFixed(LifetimeAverage(*member), 0, 2) + ", " +
                        FormatFixed(LifetimeMissRate(*member), 0, 2) + "% missed");
  }
  return text;
}

// The row of a chart `rows` high (0 at the top) whose cells hold the value's level.
int RowOf(int eighths, int rows) { return rows - 1 - std::clamp((eighths - 1) / 8, 0, rows - 1); }

// The score of every shown game as a bar `chartRows` high, the best ones
// marked, a dashed line along the row of the recent average, the dates below.
// Only the games that count for the scores, the latest that fit.
std::string ScoreChart(const PlayerFigures& player, int chartRows, const ViewLooks& looks) {
  const ScoreFigures& figures = player.scores;
  if (player.scored.empty()) return Paint("Scores", HeadingLooks, looks) + ": none yet, only practice\n";
  size_t shown = std::min(player.scored.size(), size_t(std::max(1, looks.columns - AxisWidth - 1)));
  std::vector<GameEntry> games;
  for (size_t i = player.scored.size() - shown; i < player.scored.size(); ++i) games.push_back(player.games[player.scored[i]]);
  auto latest = games.begin();
  // From a round number a little below the lowest score shown to the best:
  // the differences between games show, not the distance from 0.
  int lowest = latest->score;
  for (auto game = latest; game != games.end(); ++game) lowest = std::min(lowest, int(game->score));
  int high = figures.best;
  int low = int(std::floor((lowest - std::max(1, (high - lowest) / 8)) / 10.0)) * 10;
  if (lowest >= 0 && low < 0) low = 0;
  double recent = toDouble(figures.recentAverage);
  int averageRow = RowOf(BarEighths(int(std::lround(recent)), low, high, chartRows), chartRows);
  std::string text = Paint("Scores", HeadingLooks, looks) + ": the latest " + std::to_string(shown) + " of " +
                     std::to_string(player.scored.size()) + ", best " + std::to_string(figures.best) + ", " +
                     "recent average " + FormatFixed(figures.recentAverage, 0, 2) + " (\u2504)\n";
  for (int row = 0; row < chartRows; ++row) {
    std::string label = row == 0 ? std::to_string(high)
                        : row == averageRow ? std::to_string(int(std::lround(recent)))
                        : row == chartRows - 1 ? std::to_string(low) : "";
    text += PadLeft(label, AxisWidth - 2) + (row == averageRow ? " \u253C" : label.empty() ? " \u2502" : " \u2524");
    for (auto game = latest; game != games.end(); ++game) {
      char32_t glyph = BarGlyph(BarEighths(game->score, low, high, chartRows), row, chartRows);
      std::string cell;
      if (glyph == U' ' && row == averageRow) {
        text += Paint("\u2504", AverageLooks, looks);
        continue;
      }
      AppendUtf8(cell, glyph);
      text += glyph == U' ' ? cell : Paint(cell, game->score == figures.best ? BestLooks : BarLooks, looks);
    }
    text += "\n";
  }
  text += std::string(size_t(AxisWidth - 1), ' ') + "\u2514";
  for (size_t i = 0; i < shown; ++i) text += "\u2500";
  text += "\n" + std::string(size_t(AxisWidth), ' ');
  std::string first(StartDate(*latest)), last(StartDate(games.back()));
  if (shown >= 2 * first.size() + 2) {
    text += first + std::string(shown - 2 * first.size(), ' ') + last + "\n";
  } else {
    text += first == last ? first + "\n" : first + " to " + last + "\n";
  }
  return text;
}

// The latest 10 games against the 10 before them, in one line.
std::string TrendLine(const Trend& trend, const ViewLooks& looks) {
  std::string text = Paint("Trend", HeadingLooks, looks) + ": ";
  if (trend.before == 0) return text + "from 11 games on, the latest 10 against the ones before\n";
  double change = trend.latestMean - trend.beforeMean;
  std::string said = OneDecimal(change) == "0.0" ? "level" : change > 0 ? "up " + OneDecimal(change)
                                                                       : "down " + OneDecimal(-change);
  const char* looksOfChange = said == "level" ? "0" : change > 0 ? "32" : "31";
  return text + "the latest 10 average " + OneDecimal(trend.latestMean) + ", the " + std::to_string(trend.before) +
         " before " + OneDecimal(trend.beforeMean) + ": " + Paint(said, looksOfChange, looks) + "\n";
}

// Games, best, last, the mean of the last 10, and the trend.
std::string FigureLines(const PlayerFigures& player, const ViewLooks& looks) {
  const ScoreFigures& figures = player.scores;
  return "Games " + std::to_string(figures.games) + "   best " + std::to_string(figures.best) + "   last " +
         std::to_string(figures.last) + "   average of the last " + std::to_string(std::min(figures.games, 10)) +
         " " + OneDecimal(figures.averageOfLast10) + "\n" + TrendLine(player.trend, looks);
}

// The trend, or while there are too few games for one, the average of them
// (the games, best and last are in the lines above it and in the chart).
std::string FittedTrendLine(const PlayerFigures& player, const ViewLooks& looks) {
  const ScoreFigures& figures = player.scores;
  if (player.trend.before > 0) return TrendLine(player.trend, looks);
  return "Average of the " + std::to_string(figures.games) + (figures.games == 1 ? " game " : " games ") +
         OneDecimal(figures.averageOfLast10) + "; a trend from 11 games on\n";
}

// The weakest keys (the one ranking, by the lower bound of the Wilson
// interval) and the words missed most, side by side, `listed` of each.
std::string MissLines(const PlayerFigures& player, size_t listed, const ViewLooks& looks) {
  size_t keys = std::min(listed, player.weakKeys.size()), words = std::min(listed, player.words.size());
  bool missed = std::any_of(player.keys.begin(), player.keys.end(), [](const KeyTally& key) { return key.misses > 0; });
  if (!missed) return Paint("Weakest keys", HeadingLooks, looks) + ": none, not one miss\n";
  std::string text = Paint(PadRight("Weakest keys (missed / expected)", 40), HeadingLooks, looks) +
                     Paint("Words missed most", HeadingLooks, looks) + "\n";
  for (size_t i = 0; i < std::max({keys, words, size_t(1)}); ++i) {
    std::string left;
    if (keys == 0 && i == 0) {
      left = "  no key typed " + std::to_string(RankedKeyMinimum) + " times or more missed";
    } else if (i < keys) {
      const RankedKey& key = player.weakKeys[i];
      left = "  " + PadRight(key.key == ' ' ? "space" : KeyText(key.key), 7) +
             PadLeft(OneDecimal(MissPercent(key.tally)) + "%", 6) + "  " + std::to_string(key.tally.misses) + " of " +
             std::to_string(key.tally.expected);
    }
    std::string line = PadRight(left, 40);
    if (i < words) {
      std::string word = player.words[i].word;
      if (Utf8Width(word) > 24) word = word.substr(0, 24);  // the game's words are far shorter
      line += "  " + PadRight(word, 25) + std::to_string(player.words[i].misses);
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    text += line + "\n";
  }
  return text;
}

// The mean of seconds [from, to) of the curve over the seconds played.
std::string PartMean(const MinuteCurve& curve, int from, int to) {
  double sum = 0;
  int seconds = 0;
  for (int s = from; s < to; ++s) {
    if (curve.games[size_t(s)] == 0) continue;
    sum += curve.hits[size_t(s)];
    ++seconds;
  }
  return seconds ? OneDecimal(sum / seconds) : "-";
}

// The thirds of the minute in figures, and the seconds as a sparkline.
std::string FittedMinuteLines(const MinuteCurve& curve, const ViewLooks& looks) {
  if (curve.playedSeconds == 0) return Paint("Your minute", HeadingLooks, looks) + ": no whole second played yet\n";
  std::string text = Paint("Your minute", HeadingLooks, looks) + " (" + std::to_string(curve.games[0]) +
                     (curve.games[0] == 1 ? " game" : " games") + "): hits a second, seconds 1-20 " +
                     PartMean(curve, 0, 20) + ", 21-40 " + PartMean(curve, 20, 40) + ", 41-60 " +
                     PartMean(curve, 40, 60) + "\n";
  // In tenths, from the whole number at or below the slowest second played
  // to the fastest, as the curve of the whole view.
  std::vector<int> tenths;
  for (int s = 0; s < curve.playedSeconds; ++s) tenths.push_back(int(std::lround(curve.hits[size_t(s)] * 10)));
  int low = int(std::floor(*std::min_element(curve.hits.begin(), curve.hits.begin() + curve.playedSeconds))) * 10;
  int high = std::max(*std::max_element(tenths.begin(), tenths.end()), low + 10);
  return text + PadLeft("1s ", AxisWidth) + Paint(Sparkline(tenths, low, high), AverageLooks, looks) + " " +
         std::to_string(curve.playedSeconds) + "s\n";
}

// The average minute as a braille curve, with the three thirds in figures.
std::string MinuteLines(const MinuteCurve& curve, const ViewLooks& looks) {
  std::string text = Paint("Your minute", HeadingLooks, looks) + ": mean hits in each second";
  if (curve.playedSeconds == 0) return text + ", no whole second played yet\n";
  text += " (" + std::to_string(curve.games[0]) + (curve.games[0] == 1 ? " game)\n" : " games)\n");
  // From the whole number at or below the slowest second played to the
  // fastest, so that the warming up and the tiring show.
  std::vector<double> played(curve.hits.begin(), curve.hits.begin() + curve.playedSeconds);
  double peak = *std::max_element(played.begin(), played.end());
  double low = std::floor(*std::min_element(played.begin(), played.end()));
  double high = std::max(peak, low + 1);
  std::vector<std::string> rows = BrailleCurve(played, low, high, CurveRows);  // no line past the seconds played
  for (size_t row = 0; row < rows.size(); ++row) {
    std::string label = row == 0 ? OneDecimal(high) : row + 1 == rows.size() ? OneDecimal(low) : "";
    std::string& dots = rows[row];
    while (!dots.empty() && dots.back() == ' ') dots.pop_back();
    text += PadLeft(label, AxisWidth - 2) + (label.empty() ? " \u2502" : " \u2524") +
            Paint(dots, AverageLooks, looks) + "\n";
  }
  text += std::string(size_t(AxisWidth - 1), ' ') + "\u2514";
  for (int s = 0; s < 60; ++s) text += "\u2500";
  std::string marks(60, ' ');
  for (int second : {1, 10, 20, 30, 40, 50, 60}) {
    std::string mark = std::to_string(second) + (second == 60 ? "s" : "");
    size_t at = size_t(std::min(second - 1, 60 - int(mark.size())));
    marks.replace(at, mark.size(), mark);
  }
  text += "\n" + std::string(size_t(AxisWidth), ' ') + marks + "\n";
  text += "  hits a second: seconds 1-20 " + PartMean(curve, 0, 20) + ", 21-40 " + PartMean(curve, 20, 40) +
          ", 41-60 " + PartMean(curve, 40, 60) + "\n";
  return text;
}

}  // namespace

std::string PlayerView(const PlayerFigures& player, const MemberRecord* member, const ViewLooks& looks,
                       ViewLength length) {
  std::string head = HeadLines(player, member, looks) + "\n";
  if (length == ViewLength::Full)
    return head + ScoreChart(player, FullChartRows, looks) + "\n" + FigureLines(player, looks) + "\n" +
           MissLines(player, FullListedKeys, looks) + "\n" + MinuteLines(player.minute, looks);
  return head + ScoreChart(player, FittedChartRows, looks) + FittedTrendLine(player, looks) + "\n" +
         MissLines(player, FittedListedKeys, looks) + "\n" + FittedMinuteLines(player.minute, looks);
}
