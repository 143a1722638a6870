#pragma once
// One game as keydash.log keeps it: a line of the history, read.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/ShortString.h"

// How a game ended, as the column `ended` names it.
enum class GameEnd { Time, Escape, Misses };

// Hits of one expected character (a code page 437 code).
struct KeyHits {
  uint8_t key = 0;
  int count = 0;
};

// One miss: the expected character and the word it was in (UTF-8).
struct KeyMiss {
  uint8_t key = 0;
  std::string word;
};

struct GameEntry {
  std::string started;      // local date and time as written, ISO 8601
  int64_t startInstant = 0;  // the same moment in seconds since 1970 UTC, for the order
  String8 name;             // the game's form: code page 437, 8 characters, capitals
  int hits = 0;
  int misses = 0;
  int score = 0;            // hits - misses
  int missRateTenths = 0;   // misses among all keys, in tenths of a percent
  GameEnd ended = GameEnd::Time;
  int seconds = 0;          // whole seconds played, 0..60
  std::array<int16_t, 60> hitsPerSecond{};  // hits of seconds 1..60
  std::vector<KeyHits> hitsByKey;           // ascending by key
  std::vector<KeyMiss> missed;              // in the order of the misses
};

// The date part of `started`, "YYYY-MM-DD" (local time, as written).
inline std::string_view StartDate(const GameEntry& game) {
  return std::string_view(game.started).substr(0, 10);
}
