#include "stats/screen/Shades.h"

const double MissShadeFrom[5] = {0, 1, 3, 6, 10};

int ShadeOfPercent(double percent) {
  int shade = 0;
  while (shade < 4 && percent >= MissShadeFrom[shade + 1]) ++shade;
  return shade;
}

int MissShade(const KeyTally& tally) {
  if (tally.expected < RankedKeyMinimum) return -1;
  return ShadeOfPercent(MissPercent(tally));
}
