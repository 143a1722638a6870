#pragma once
// The practice minute on the game screen: the status bar says practice
// and, once the player's history is read, names the focus key; row 2 says
// what the minute practises (or why it is an ordinary minute's words);
// each line shows the focus key in reverse, drawn with the line, so a key
// costs what it costs in any game; and the end says how the focus key went.

#include <cstdint>

#include "game/PracticeWords.h"

// The status bar of a practice minute, before its history is read.
void DrawPracticeStatus();
// During the countdown: once the player's history is read (or given up),
// the plan is worked out, its words begun, the focus key named and the
// note written.  Once a minute; the last call comes after the countdown.
void ShowPracticePlan();
// The focus key of LineText marked on row 11, just drawn.
void MarkFocusKeys();
// Row 12 at the end: the focus key this minute against the history
// ("t: 2 of 41 missed this minute, 7.9% before").
void ShowPracticeOutcome();
// The line of the outcome, for the focus key's `expected` and `missed`
// keys this minute and its tally before.
std::string PracticeOutcomeText(uint8_t focus, int expected, int missed, const KeyTally& before);
