#include "history/figures/Scores.h"

#include <algorithm>

#include "records/MemberRecord.h"
#include "records/Statistics.h"

void AddRecentTotals(RecentScores& recent, const GameEntry& game) {
  recent.games = int16_t(recent.games + 1);
  recent.hits += uint32_t(game.hits);
  recent.misses += uint32_t(game.misses);
}

void AddRecentScore(RecentScores& recent, const GameEntry& game) {
  AddRecentTotals(recent, game);
  recent.lastScores[0] = recent.lastScores[1];
  recent.lastScores[1] = recent.lastScores[2];
  recent.lastScores[2] = game.score;
}

// The last step of the replay: the record before the last game, then that
// game, as RecordGameResult adds it.
Real48 RecentAverageOf(const RecentScores& recent) {
  MemberRecord record;
  record.games = recent.games;
  record.totalHits = int32_t(recent.hits);
  record.totalMisses = int32_t(recent.misses);
  record.previousScore = recent.lastScores[0];
  record.lastScore = recent.lastScores[1];
  UpdateRecentAverage(recent.lastScores[2], record);
  return record.recentAverage;
}

namespace {

// The places of the ranked games among `games` (RanksByMode).
std::vector<size_t> RankedPlaces(const std::vector<GameEntry>& games) {
  bool byMode = RanksByMode(games);
  std::vector<size_t> places;
  for (size_t at = 0; at < games.size(); ++at)
    if (!byMode || IsRankedMode(games[at].mode)) places.push_back(at);
  return places;
}

double MeanScoreAt(const std::vector<GameEntry>& games, const std::vector<size_t>& places, size_t from, size_t to) {
  if (to <= from) return 0;
  double sum = 0;
  for (size_t i = from; i < to; ++i) sum += games[places[i]].score;
  return sum / double(to - from);
}

}  // namespace

ScoreFigures ScoreFiguresOf(const std::vector<GameEntry>& games) {
  ScoreFigures figures;
  std::vector<size_t> ranked = RankedPlaces(games);
  size_t n = ranked.size();
  figures.games = int(n);
  if (n == 0) return figures;
  RecentScores recent;
  figures.best = games[ranked.front()].score;
  for (size_t at : ranked) {
    figures.best = std::max(figures.best, int(games[at].score));
    AddRecentScore(recent, games[at]);
  }
  figures.last = games[ranked.back()].score;
  figures.recentAverage = RecentAverageOf(recent);
  figures.averageOfLast10 = MeanScoreAt(games, ranked, n - std::min<size_t>(n, 10), n);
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
  std::vector<size_t> ranked = RankedPlaces(games);
  size_t n = ranked.size();
  trend.latest = std::min<size_t>(n, 10);
  trend.before = std::min<size_t>(n - trend.latest, 10);
  trend.latestMean = MeanScoreAt(games, ranked, n - trend.latest, n);
  trend.beforeMean = MeanScoreAt(games, ranked, n - trend.latest - trend.before, n - trend.latest);
  return trend;
}

bool RanksByMode(const std::vector<GameEntry>& games) {
  for (const GameEntry& game : games)
    if (IsRankedMode(game.mode)) return true;
  return false;
}
