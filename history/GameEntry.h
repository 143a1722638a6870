#pragma once
// One game as keydash.log keeps it: a line of the history, read, or the
// game just played, to be written.  The counts in 16 bits as the game
// counts, the start as its text.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "history/Columns.h"
#include "platform/ShortString.h"

// Hits of one expected character (a code page 437 code).
struct KeyHits {
  uint8_t key = 0;
  int16_t count = 0;
};

// One miss: the expected character and the word it was in (UTF-8; for a
// blank, the word before it).
struct KeyMiss {
  uint8_t key = 0;
  std::string word;
};

// The local date and time as written: at most "2026-12-22T09:47:21+01:00".
using StartedText = ShortString<25>;

struct GameEntry {
  int64_t startInstant = 0;  // the moment play began in seconds since 1970 UTC, for the order
  uint64_t sequence = 0;     // the place among the games read (file order; a later history after an earlier one)
  StartedText started;       // that moment as written: local date and time, ISO 8601
  String8 name;              // the game's form: code page 437, 8 characters, capitals
  int16_t hits = 0;
  int16_t misses = 0;
  int16_t score = 0;           // hits - misses
  int16_t missRateTenths = 0;  // misses among all keys, in tenths of a percent
  GameEnd ended = GameEnd::Time;
  int16_t seconds = 0;         // whole seconds played, 0..60
  std::array<int16_t, HistorySeconds> hitsPerSecond{};  // hits of seconds 1..60
  std::vector<KeyHits> hitsByKey;                        // ascending by key
  std::vector<KeyMiss> missed;                           // in the order of the misses
  std::string writtenLine;  // the line read, when it is the very line the game is written as
                            // (history/GameLine.h) and the reading keeps it; else empty
};

// The date part of `started`, "YYYY-MM-DD" (local time, as written).
inline std::string_view StartDate(const GameEntry& game) { return game.started.View().substr(0, 10); }

// The order of the games everywhere: by the moment they started, then as
// they were read.
inline bool StartedBefore(const GameEntry& a, const GameEntry& b) {
  return a.startInstant != b.startInstant ? a.startInstant < b.startInstant : a.sequence < b.sequence;
}
