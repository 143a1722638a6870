/*
 * Gathers everything shown about one player from a list of games. The games are sorted by start
 * first, because the day counts, the first and last dates and the split at the first practice game
 * all rely on that order. Score figures come only from games that count for scores, while keys and
 * words are tallied over all of them.
 */
#include "history/figures/PlayerFigures.h"

#include <algorithm>

namespace {

// The figures of the scores, from the games that count for them.
void ScoreFiguresOfPlayed(PlayerFigures& figures) {
  const std::vector<GameEntry>& played = figures.games;
  for (size_t i = 0; i < played.size(); ++i)
    if (CountsForScores(played[i])) figures.scored.push_back(i);
  // Without a counting game the bests stay NoGame and the other score figures keep their defaults.
  if (figures.scored.empty()) return;
  std::vector<GameEntry> only;  // a copy only when some do not count
  if (figures.scored.size() != played.size())
    for (size_t place : figures.scored) only.push_back(played[place]);
  // Since scored is not empty here, an empty copy can only mean that every game counts.
  const std::vector<GameEntry>& scored = only.empty() ? played : only;
  figures.scores = ScoreFiguresOf(scored);
  figures.trend = TrendOf(scored);
  figures.bests = PersonalBestsOf(scored);
  // The bests index the filtered list, so they are mapped back to figures.games: with scored = {0,
  // 2, 5}, a best of 1 becomes 2.
  for (size_t* best : {&figures.bests.bestScore, &figures.bests.mostHits, &figures.bests.lowestMissRate})
    if (*best != NoGame) *best = figures.scored[*best];
  figures.minute = AverageMinute(scored);
  figures.meanLaps = AverageLaps(figures.minute);
}

}  // namespace

PlayerFigures PlayerFiguresOf(const String8& name, std::vector<GameEntry> games) {
  PlayerFigures figures;
  figures.name = name;
  std::sort(games.begin(), games.end(), StartedBefore);
  figures.games = std::move(games);
  const std::vector<GameEntry>& played = figures.games;
  if (played.empty()) return figures;
  ScoreFiguresOfPlayed(figures);
  WordTally words;
  TypedPairs typed;
  for (size_t i = 0; i < played.size(); ++i) {
    const GameEntry& game = played[i];
    // Set before the keys are added, so the first practice game itself falls on the since side; a
    // player who never practised has all keys on the before side.
    if (figures.firstPractice == NoGame && game.mode == PlayMode::Practice) figures.firstPractice = i;
    AddKeys(figures.keys, game);
    AddKeys(figures.firstPractice == NoGame ? figures.keysBeforePractice : figures.keysSincePractice, game);
    AddTyped(typed, game);
    AddWords(words, game);
  }
  figures.weakKeys = RankedWeakKeys(figures.keys);
  figures.typedInstead = MostTypedInstead(typed);
  figures.words = RankedWords(words);
  figures.wordMisses = words.misses;
  return figures;
}

// Both dates need at least one game, as front and back of an empty vector are undefined.
std::string_view FirstDate(const PlayerFigures& figures) { return StartDate(figures.games.front()); }
std::string_view LastDate(const PlayerFigures& figures) { return StartDate(figures.games.back()); }
