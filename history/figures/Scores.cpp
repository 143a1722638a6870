/*
 * Computes a player's score figures and trend from his games, and the recent average by way of the
 * member record's own arithmetic. Games can be fed one at a time into RecentScores, whose average
 * is worked out on demand by RecentAverageOf. ScoreFiguresOf and TrendOf read a whole list, which
 * must be oldest first, since the last elements are taken as the latest games.
 */
#include "history/figures/Scores.h"

#include <algorithm>

#include "history/figures/Bests.h"
#include "records/MemberRecord.h"
#include "records/Statistics.h"

void AddRecentTotals(RecentScores& recent, const GameEntry& game) {
  // The cast keeps the count in 16 bits: after 32767 it goes on at -32768.
  recent.games = int16_t(recent.games + 1);
  recent.hits += uint32_t(game.hits);
  recent.misses += uint32_t(game.misses);
}

void AddRecentScore(RecentScores& recent, const GameEntry& game) {
  AddRecentTotals(recent, game);
  // Shifted from the oldest side, so no score is overwritten before it has been moved.
  recent.lastScores[0] = recent.lastScores[1];
  recent.lastScores[1] = recent.lastScores[2];
  recent.lastScores[2] = game.score;
}

// The last step of the replay: the record before the last game, then that
// game, as RecordGameResult adds it.
Real48 RecentAverageOf(const RecentScores& recent) {
  MemberRecord record;
  // The count and totals already include the last game, while the two scores set below are those
  // before it; the newest score goes in as the argument.
  record.games = recent.games;
  record.totalHits = int32_t(recent.hits);
  record.totalMisses = int32_t(recent.misses);
  record.previousScore = recent.lastScores[0];
  record.lastScore = recent.lastScores[1];
  UpdateRecentAverage(recent.lastScores[2], record);
  return record.recentAverage;
}

bool CountsForScores(const GameEntry& game) { return IsRankedMode(game.mode); }

ScoreFigures ScoreFiguresOf(const std::vector<GameEntry>& games) {
  ScoreFigures figures;
  figures.games = int(games.size());
  if (games.empty()) return figures;
  RecentScores recent;
  figures.best = games.front().score;
  for (const GameEntry& game : games) {
    figures.best = std::max(figures.best, int(game.score));
    AddRecentScore(recent, game);
  }
  figures.last = games.back().score;
  figures.recentAverage = RecentAverageOf(recent);
  // The min keeps the unsigned subtraction from wrapping: 4 games start at 0, 25 at 15.
  figures.averageOfLast10 = MeanScore(games, games.size() - std::min<size_t>(games.size(), 10), games.size());
  figures.meanScore = MeanScore(games, 0, games.size());
  // The mean of the games' own speeds, so a short game weighs as much as a long one.
  double speeds = 0;
  for (const GameEntry& game : games) speeds += HitsAMinute(game);
  figures.meanHitsAMinute = speeds / double(games.size());
  return figures;
}

double MeanScore(const std::vector<GameEntry>& games, size_t from, size_t to) {
  if (to <= from) return 0;
  double sum = 0;
  for (size_t i = from; i < to; ++i) sum += games[i].score;
  return sum / double(to - from);
}

Trend TrendOf(const std::vector<GameEntry>& games) {
  Trend trend;
  size_t n = games.size();
  trend.latest = std::min<size_t>(n, 10);
  // With 14 games the latest part is places 4 to 13 and the part before it places 0 to 3.
  trend.before = std::min<size_t>(n - trend.latest, 10);
  trend.latestMean = MeanScore(games, n - trend.latest, n);
  trend.beforeMean = MeanScore(games, n - trend.latest - trend.before, n - trend.latest);
  return trend;
}
