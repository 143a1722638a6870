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
// blank, the word before it); and, where the line says (GameEntry::timed),
// the second it came in and the key typed instead.
struct KeyMiss {
  uint8_t key = 0;
  std::string word;
  int8_t second = 0;  // the second of the game it came in, 1..60, as hits_per_second counts them; 0 unknown
  uint8_t typed = 0;  // the key typed instead (a code page 437 code, the blank 32); with `second`
};

// The word of a mode this version does not know (history/Columns.h).
using ModeText = ShortString<15>;

// The local date and time as written: at most "2026-12-22T09:47:21+01:00".
using StartedText = ShortString<25>;

struct GameEntry {
  int64_t startInstant = 0;  // the moment play began in seconds since 1970 UTC, for the order
  uint64_t sequence = 0;     // the place among the games read (file order; a later history after an earlier one)
  uint16_t log = 0;          // which of the histories read holds it (0: the first named)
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
  // The later columns.  An older version's line has none of them: `timed`
  // false, and an ordinary game.
  bool timed = false;         // milliseconds, laps and each miss's second and typed key are known
  int32_t milliseconds = 0;   // the game's length, from the start of its minute to its end, 0..60000
  std::vector<int32_t> laps;  // the lap marks' times in hundredths of a second, of 100, 200, ... points
                              // (empty below 100); kept with the lists, as `missed` is
  PlayMode mode = PlayMode::Ordinary;
  ModeText modeWord;          // the word of PlayMode::Other, as written; else empty
  std::string writtenLine;  // the line read, when it is the very line the game is written as
                            // (history/GameLine.h) and the reading keeps it; else empty
};

// A game that counts for the boards, the bests and the scores (ranked, as
// the member file counts it): an ordinary game, the challenge of the day,
// a race's minute; never a practice minute, nor a mode this version does
// not know.  Every game counts for the keys and the words.
inline bool IsRankedMode(PlayMode mode) {
  return mode == PlayMode::Ordinary || mode == PlayMode::Daily || mode == PlayMode::Race;
}

// The date part of `started`, "YYYY-MM-DD" (local time, as written).
inline std::string_view StartDate(const GameEntry& game) { return game.started.View().substr(0, 10); }

// The order of the games everywhere: by the moment they started, then as
// they were read.
inline bool StartedBefore(const GameEntry& a, const GameEntry& b) {
  return a.startInstant != b.startInstant ? a.startInstant < b.startInstant : a.sequence < b.sequence;
}
