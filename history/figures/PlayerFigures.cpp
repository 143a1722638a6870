#include "history/figures/PlayerFigures.h"

#include <algorithm>

PlayerFigures PlayerFiguresOf(const String8& name, std::vector<GameEntry> games) {
  PlayerFigures figures;
  figures.name = name;
  std::sort(games.begin(), games.end(), StartedBefore);
  figures.games = std::move(games);
  const std::vector<GameEntry>& played = figures.games;
  if (played.empty()) return figures;
  figures.scores = ScoreFiguresOf(played);
  figures.trend = TrendOf(played);
  figures.bests = PersonalBestsOf(played);
  WordTally words;
  long misses = 0;
  for (const GameEntry& game : played) {
    AddKeys(figures.keys, game);
    AddWords(words, game);
    misses += game.misses;
  }
  figures.weakKeys = RankedWeakKeys(figures.keys);
  figures.words = RankedWords(words);
  figures.wordMisses = words.misses;
  figures.minute = AverageMinute(played);
  figures.meanMisses = double(misses) / double(played.size());
  return figures;
}

std::string_view FirstDate(const PlayerFigures& figures) { return StartDate(figures.games.front()); }
std::string_view LastDate(const PlayerFigures& figures) { return StartDate(figures.games.back()); }
