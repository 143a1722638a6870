#pragma once
// A player for whole games in virtual time: at a set rate it reads the line
// of words on row 11 and the "_" marker on row 12 and types the character
// the game expects, or, as its plan says, that character in capitals, a
// wrong key, Escape or nothing.  It answers "Try again? (Y/N)" (at column
// 32 of row 13, or under a race's result) from a list of answers, and keeps a log of every key it typed with what the screen
// showed then.  Helpers below read the game screen back.
//
// It reads the expected character from row 11 and the marker from row 12,
// which the speed graph reaches at a second's 13th hit: keep it to 12 keys
// a second or fewer.  It types only when the last key has been read.

#include <cstdint>
#include <string>
#include <vector>

struct TypistPlan {
  double keysPerSecond = 8.0;  // one key per slot of 1 / rate seconds
  // One letter per slot: 'h' the expected character as it stands; 'H' the
  // same in capitals (Enter for "-"); 'm' a wrong key (Enter for a blank, a
  // blank for "-", "x" for a letter); 'e' Escape; '.' nothing.
  std::string keys = "h";
  bool repeat = true;          // start the plan again at its end
  std::string answers = "n";   // typed at each "Try again? (Y/N)", in order
  bool observe = true;         // note the rows and counters with every key
  bool keepScreens = false;    // and the whole screen
};

// A key typed, with what the screen showed when it was typed.
struct TypedKey {
  int64_t micros;         // virtual time at which it was typed
  int32_t second;         // SecondsOfDay then
  uint16_t ticks;         // ReadTicks then
  char kind;              // the plan letter
  uint8_t key;            // the code typed
  uint8_t expected;       // the character above the marker
  int markerColumn;       // the marker's column on row 12
  // With `observe` only:
  std::string line;       // row 11
  std::string echo;       // row 12
  int shownTime;          // the TIME counter (BigNumberAt 31, 4)
  int shownScore;         // the score counter (BigNumberAt 62, 4)
  uint8_t timeAttribute;  // attribute of the TIME counter's units glyph
  uint8_t scoreAttribute; // attribute of the score's units glyph
  // With `keepScreens` only:
  std::string screen;     // the whole screen
};

// A "Try again? (Y/N)" as the typist answered it.
struct AnsweredPrompt {
  int64_t micros;
  int32_t second;
  std::string screen;
};

// Start typing (replaces any player routine set before).  Slots fall half a
// slot off the whole seconds of the time of day, so at a rate that divides
// a second no key lands on a change of the second.
void StartTypist(const TypistPlan& plan);
// Every key typed so far, in order.
const std::vector<TypedKey>& TypistLog();
// Every "Try again? (Y/N)" answered so far, in order.
const std::vector<AnsweredPrompt>& TypistPrompts();
// Virtual time at which the marker was first seen in each game.
const std::vector<int64_t>& TypistGameStarts();

// The column of the "_" marker on row 12 (the rightmost blinking "_"), or 0.
int MarkerColumn();
// The three big digits with the units glyph at `unitsColumn`, `row` (the
// TIME counter at 31, 4; the score at 62, 4), or -1 if a block is no digit.
int BigNumberAt(int unitsColumn, int row);
