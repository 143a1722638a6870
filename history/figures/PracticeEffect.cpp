/*
 * Splits a player's key tallies in one pass over his games, which must be oldest first.
 */
#include "history/figures/PracticeEffect.h"

KeysAroundPractice KeysAroundPracticeOf(const PlayerFigures& figures) {
  KeysAroundPractice around;
  for (size_t at = 0; at < figures.games.size(); ++at) {
    const GameEntry& game = figures.games[at];
    // Set before the tally below, so the first practice game itself counts in since.
    if (around.firstPractice == NoGame && game.mode == PlayMode::Practice) around.firstPractice = at;
    AddKeys(around.firstPractice == NoGame ? around.before : around.since, game);
  }
  return around;
}
