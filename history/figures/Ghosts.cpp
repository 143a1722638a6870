#include "history/figures/Ghosts.h"

#include <cmath>

// The higher score wins; of equal scores, the game that started first.
static bool Beats(const GameEntry& game, const GhostMinute& ghost) {
  if (!ghost.found || game.score != ghost.score) return !ghost.found || game.score > ghost.score;
  return game.startInstant != ghost.startInstant ? game.startInstant < ghost.startInstant
                                                 : game.sequence < ghost.sequence;
}

// What the ghost needs of a game: whose, its counts and its seconds.
GhostMinute GhostMinuteOf(const GameEntry& game) {
  GhostMinute ghost;
  ghost.found = true;
  ghost.name = game.name;
  ghost.score = game.score;
  ghost.hits = game.hits;
  ghost.startInstant = game.startInstant;
  ghost.sequence = game.sequence;
  ghost.hitsPerSecond = game.hitsPerSecond;
  return ghost;
}

// Only the day's challenge games race for the day's best.
void OfferDayGhostGame(GhostMinute& ghost, const GameEntry& game, int64_t firstInstant, int64_t endInstant) {
  if (game.mode != PlayMode::Daily || game.startInstant < firstInstant || game.startInstant >= endInstant) return;
  if (Beats(game, ghost)) ghost = GhostMinuteOf(game);
}

// The history keeps only each second's count, so within a second the hits
// are taken as coming evenly.
int GhostHitsSoFar(const GhostMinute& ghost, double elapsedSeconds) {
  if (!(elapsedSeconds > 0)) return 0;
  int whole = elapsedSeconds >= HistorySeconds ? HistorySeconds : int(elapsedSeconds);
  int hits = 0;
  for (int s = 0; s < whole; ++s) hits += ghost.hitsPerSecond[size_t(s)];
  if (whole < HistorySeconds) hits += int(std::floor(ghost.hitsPerSecond[size_t(whole)] * (elapsedSeconds - whole)));
  return hits;
}
