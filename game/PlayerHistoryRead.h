#pragma once
// The player's own games of the folder's keydash.log, read while the
// countdown runs, for the modes that play from his history: the history is
// opened (its length taken under the member file's lock) before the
// countdown, read a few games at a time between the countdown's polls, and
// its figures computed before the minute starts.  The start never waits
// for it: a history not read by the end of the countdown is given up, and
// the minute plays as if it could not be read.  Nothing is ever written.

#include <cstddef>
#include <string>

#include "history/figures/Bests.h"
#include "history/figures/Ghosts.h"
#include "history/figures/PlayerFigures.h"
#include "platform/ShortString.h"

struct PlayerHistory {
  bool underWay = false;      // opened, and not yet read to its end
  bool complete = false;      // read to its end (a missing history is complete and empty)
  std::string problem;        // "cannot read keydash.log: reason" when it could not be read in time
  PlayerFigures figures;      // the player's games of every mode, and their figures (his best
                              // ranked game: figures.bests.bestScore)
  GhostMinute dayBest;        // the best challenge game of ChallengeDay (game/DailyChallenge.h), anyone's
};

// The reading the countdown does, and once it has ended what it found.
extern PlayerHistory CurrentPlayerHistory;

// Opens keydash.log of the current folder for `name`'s games (the game's
// form); the countdown's waits read it.  A reading still under way is
// given up first.
void StartPlayerHistoryRead(const String8& name);
// A few more games of a reading under way; false once there is nothing
// left to do (read to its end, or could not be read).  At its end the
// figures are computed.
bool ReadPlayerHistoryStep();
// WaitNextSecond, reading the player's history meanwhile.
void WaitNextSecondReading();
// The countdown is over: a reading not yet at its end is given up
// ("cannot read keydash.log: too long to read during the countdown").
void EndPlayerHistoryRead();
