#pragma once
// The shades of a miss rate on the pages: the Progress page's row of miss
// rates and the Keys page's keyboard use the same bounds.

#include "history/figures/Keys.h"

// The bounds of the shades in percent: shade s from MissShadeFrom[s].
extern const double MissShadeFrom[5];
// The shade of a rate in percent, 0 (under 1%) to 4 (10% and more).
int ShadeOfPercent(double percent);
// The shade of a key's miss rate; a key expected too rarely to rank
// (RankedKeyMinimum) gets -1.
int MissShade(const KeyTally& tally);
