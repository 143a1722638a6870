#include "stats/Figures.h"

#include <algorithm>
#include <unordered_map>

#include "records/MemberRecord.h"
#include "records/Statistics.h"

// The recent average is the game's own: the games replayed into a record.
ScoreFigures ScoreFiguresOf(const GameRun& games) {
  ScoreFigures figures;
  figures.games = int(games.size());
  if (games.empty()) return figures;
  MemberRecord record;
  figures.best = games.front()->score;
  for (const GameEntry* game : games) {
    figures.best = std::max(figures.best, int(game->score));
    record.games = int16_t(record.games + 1);
    record.totalHits = int32_t(uint32_t(record.totalHits) + uint32_t(game->hits));
    record.totalMisses = int32_t(uint32_t(record.totalMisses) + uint32_t(game->misses));
    UpdateRecentAverage(int16_t(game->score), record);
  }
  figures.last = games.back()->score;
  figures.recentAverage = record.recentAverage;
  figures.averageOfLast10 = MeanScore(games, games.size() - std::min<size_t>(games.size(), 10), games.size());
  return figures;
}

double MeanScore(const GameRun& games, size_t from, size_t to) {
  if (to <= from) return 0;
  double sum = 0;
  for (size_t i = from; i < to; ++i) sum += games[i]->score;
  return sum / double(to - from);
}

std::vector<KeyWeakness> WeakestKeys(const GameRun& games, size_t most) {
  std::array<KeyWeakness, 256> keys{};
  for (const GameEntry* game : games) {
    for (const KeyHits& hits : game->hitsByKey) keys[hits.key].hits += hits.count;
    for (const KeyMiss& miss : game->missed) ++keys[miss.key].misses;
  }
  std::vector<KeyWeakness> weak;
  for (int key = 0; key < 256; ++key) {
    if (keys[size_t(key)].misses == 0) continue;
    keys[size_t(key)].key = uint8_t(key);
    weak.push_back(keys[size_t(key)]);
  }
  // Equal fractions give equal quotients: division rounds correctly.
  std::stable_sort(weak.begin(), weak.end(), [](const KeyWeakness& a, const KeyWeakness& b) {
    double left = double(a.misses) / double(a.misses + a.hits), right = double(b.misses) / double(b.misses + b.hits);
    return left != right ? left > right : a.misses > b.misses;
  });
  if (weak.size() > most) weak.resize(most);
  return weak;
}

std::vector<WordMisses> WordsMissedMost(const GameRun& games, size_t most) {
  std::unordered_map<uint32_t, int> counts;  // by the word's number
  for (const GameEntry* game : games)
    for (const KeyMiss& miss : game->missed)
      if (!miss.word.empty()) ++counts[miss.word.id];
  std::vector<WordMisses> words;
  for (const auto& [id, misses] : counts) {
    MissWord word;
    word.id = id;
    words.push_back(WordMisses{std::string(word), misses});
  }
  std::sort(words.begin(), words.end(), [](const WordMisses& a, const WordMisses& b) {
    return a.misses != b.misses ? a.misses > b.misses : a.word < b.word;
  });
  if (words.size() > most) words.resize(most);
  return words;
}

MinuteCurve AverageMinute(const GameRun& games) {
  MinuteCurve curve;
  std::array<long, 60> sums{}, counts{};
  for (const GameEntry* game : games) {
    curve.playedSeconds = std::max(curve.playedSeconds, int(game->seconds));
    for (int s = 0; s < game->seconds; ++s) {
      sums[size_t(s)] += game->hitsPerSecond[size_t(s)];
      ++counts[size_t(s)];
    }
  }
  for (size_t s = 0; s < 60; ++s) {
    curve.games[s] = int(counts[s]);
    curve.hits[s] = counts[s] ? double(sums[s]) / double(counts[s]) : 0;
  }
  return curve;
}

Trend TrendOf(const GameRun& games) {
  Trend trend;
  size_t n = games.size();
  trend.latest = std::min<size_t>(n, 10);
  trend.before = std::min<size_t>(n - trend.latest, 10);
  trend.latestMean = MeanScore(games, n - trend.latest, n);
  trend.beforeMean = MeanScore(games, n - trend.latest - trend.before, n - trend.latest);
  return trend;
}
