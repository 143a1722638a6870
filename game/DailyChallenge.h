#pragma once
// The challenge of the day: every player of a folder who plays it on one
// day types the same lines, drawn from a generator seeded from the date
// and nothing else.  The date is the host's own (platform/Clock.h
// ClockHostDay), so players who reach the host over ssh from other zones,
// or set TZ, share the day.

#include <cstdint>

#include "platform/Clock.h"

extern ClockDay ChallengeDay;  // the day of the game about to be played (set by the play flow)

// The seed of a day's lines: the date alone, the same for every player
// and every game of that day, another the next day.
uint64_t DaySeed(const ClockDate& date);
// Row 1's 20 columns in place of the title in a challenge game: " DAILY
// 2027-01-05", drawn once the game screen is.
void ShowChallengeTitle();
// From here to EndSharedWords (game/RandomWord.h) the lines are
// ChallengeDay's.
void BeginChallengeLines();
