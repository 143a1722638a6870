#pragma once
// The shades of a miss rate on the pages: the Progress page's row of miss
// rates and the Keys page's keyboard use the same bounds, so that a shade
// means one rate wherever it stands.

#include "history/figures/Keys.h"

// The bounds of the shades in percent: shade s from MissShadeFrom[s].
extern const double MissShadeFrom[5];
// 0 (under 1%) to 4 (10% and more).
int ShadeOfPercent(double percent);
// A key too rarely typed to rank (RankedKeyMinimum) has no rate worth a
// shade: -1, drawn dim.
int MissShade(const KeyTally& tally);
