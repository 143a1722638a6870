#include "game/DailyChallenge.h"

#include <cstdio>
#include <string>

#include "console/TextScreen.h"
#include "game/GameScreen.h"
#include "game/RandomWord.h"

ClockDay ChallengeDay{};

// The date as a number, kept apart from a race's seeds (drawn from the
// clock) by a constant of its own.
uint64_t DaySeed(const ClockDate& date) {
  uint64_t day = uint64_t(date.year) * 10000 + uint64_t(date.month) * 100 + uint64_t(date.day);
  return 0x4B44'4441'5900'0000ULL ^ day;
}

void BeginChallengeLines() { BeginSharedWords(DaySeed(ChallengeDay.date)); }

void ShowChallengeTitle() {
  const ClockDate& d = ChallengeDay.date;
  char date[40];
  std::snprintf(date, sizeof date, "%04d-%02d-%02d", d.year, d.month, d.day);
  ShowModeTitle(11, std::string(" DAILY  ") + date);
}
