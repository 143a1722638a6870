/*
 * Finds a player's bests in one pass, holding each as an index into the list passed in, so a
 * result is only meaningful beside that same list. The other functions turn counts and lengths
 * into rates, and answer 0 where there is nothing to divide by.
 */
#include "history/figures/Bests.h"

#include <cmath>


PersonalBests PersonalBestsOf(const std::vector<GameEntry>& games) {
  PersonalBests bests;
  int dayCount = 0;
  std::string_view day;
  for (size_t i = 0; i < games.size(); ++i) {
    const GameEntry& game = games[i];
    // NoGame is tested first because it is no valid index; the strict comparison leaves a tie with
    // the earlier game.
    if (bests.bestScore == NoGame || game.score > games[bests.bestScore].score) bests.bestScore = i;
    if (bests.mostHits == NoGame || game.hits > games[bests.mostHits].hits) bests.mostHits = i;
    bool fullMinute = game.seconds == 60 && game.hits + game.misses > 0;
    if (fullMinute && (bests.lowestMissRate == NoGame || game.missRateTenths < games[bests.lowestMissRate].missRateTenths))
      bests.lowestMissRate = i;
    // The games come in the order they started, so a day's games are together.
    std::string_view date = StartDate(game);
    // Dates A, A, B count 1, 2, 1.
    dayCount = date == day ? dayCount + 1 : 1;
    day = date;
    if (dayCount > bests.mostGamesInADay) {
      bests.mostGamesInADay = dayCount;
      bests.mostGamesDate = std::string(date);
    }
  }
  return bests;
}

double WilsonLowerBound(long events, long trials) {
  if (trials <= 0 || events <= 0) return 0;
  const double z = 1.959963984540054;
  double n = double(trials), p = double(events) / n, z2 = z * z;
  // At the same 5% rate, 1 in 20 gives about 0.009 and 10 in 200 about 0.027, so more evidence
  // ranks higher.
  double centre = p + z2 / (2 * n);
  double spread = z * std::sqrt(p * (1 - p) / n + z2 / (4 * n * n));
  double bound = (centre - spread) / (1 + z2 / n);
  return bound < 0 ? 0 : bound;
}

double GameLength(const GameEntry& game) { return game.timed ? game.milliseconds / 1000.0 : game.seconds; }

double HitsAMinute(const GameEntry& game) {
  double length = GameLength(game);
  return length <= 0 ? 0 : double(game.hits) * 60.0 / length;
}
