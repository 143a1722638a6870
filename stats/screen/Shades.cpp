/*
 * Turns a miss rate into its text and into an index for the two five-entry tables.
 */
#include "stats/screen/Shades.h"

#include <cmath>

#include "stats/TextHelpers.h"

const double MissShadeFrom[5] = {0, 1, 3, 6, 10};
const char* const MissShadeGlyphs[5] = {"\xc2\xb7", "\xe2\x96\x91", "\xe2\x96\x92", "\xe2\x96\x93", "\xe2\x96\x88"};

std::string RateText(double percent) { return ShortDecimal(percent) + "%"; }

int ShadeOfPercent(double percent) {
  // 0.96 becomes 1.0 and gets shade 1; unrounded it would stay at 0.
  double shown = std::round(percent * 10) / 10;  // the tenths RateText shows, as OneDecimal rounds them
  int shade = 0;
  while (shade < 4 && shown >= MissShadeFrom[shade + 1]) ++shade;
  return shade;
}

int MissShade(const KeyTally& tally) {
  // Callers must test for -1 before indexing the tables.
  if (tally.expected < RankedKeyMinimum) return -1;
  return ShadeOfPercent(MissPercent(tally));
}
