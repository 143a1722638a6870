#pragma once
// The shades of a miss rate on the pages: the Progress page's row of miss
// rates and the Keys page's keyboard use the same bounds and characters,
// so that a shade means one rate wherever it stands, and a rate is shaded
// by the figure shown beside it (2 of 208 reads "1%" and is shaded 1-3%).

#include <string>

#include "history/figures/Keys.h"

// The bounds of the shades in percent: shade s from MissShadeFrom[s].
extern const double MissShadeFrom[5];
// The character of each shade: "·" under 1%, then ░ ▒ ▓ █.
extern const char* const MissShadeGlyphs[5];
// A rate in percent as the pages show it: one decimal, none when it is
// naught ("2.1%", "1%", "0%").
std::string RateText(double percent);
// The shade of the rate as RateText shows it: 0 (under 1%) to 4 (10% and more).
int ShadeOfPercent(double percent);
// A key too rarely typed to rank (RankedKeyMinimum) has no rate worth a
// shade: -1.
int MissShade(const KeyTally& tally);
