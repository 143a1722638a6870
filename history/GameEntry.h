#pragma once
// One game as keydash.log keeps it: a line of the history, read.  Kept
// small, since a history may hold a million of them: the counts in 16 bits
// as the game counts, the start as a fixed text, the words of the misses
// held once for the whole program (MissWord).

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ShortString.h"

// How a game ended, as the column `ended` names it.
enum class GameEnd : uint8_t { Time, Escape, Misses };

// Hits of one expected character (a code page 437 code).
struct KeyHits {
  uint8_t key = 0;
  int16_t count = 0;
};

// A word of a miss (UTF-8), kept once however many misses name it: a small
// number that reads as the text.
struct MissWord {
  uint32_t id = 0;  // 0 is the empty word

  MissWord() = default;
  MissWord(std::string_view text);  // NOLINT: words convert freely
  MissWord(const char* text) : MissWord(std::string_view(text)) {}         // NOLINT
  MissWord(const std::string& text) : MissWord(std::string_view(text)) {}  // NOLINT
  operator std::string_view() const;                                       // NOLINT
  operator std::string() const { return std::string(std::string_view(*this)); }  // NOLINT
  bool empty() const { return id == 0; }
  bool operator==(const MissWord& other) const { return id == other.id; }
  bool operator==(std::string_view text) const { return std::string_view(*this) == text; }
  bool operator==(const char* text) const { return std::string_view(*this) == text; }
};

// One miss: the expected character and the word it was in.
struct KeyMiss {
  uint8_t key = 0;
  MissWord word;
};

// The local date and time as written: at most "2026-12-22T09:47:21+01:00".
using StartedText = ShortString<25>;

struct GameEntry {
  int64_t startInstant = 0;  // the moment play began in seconds since 1970 UTC, for the order
  StartedText started;       // that moment as written: local date and time, ISO 8601
  String8 name;              // the game's form: code page 437, 8 characters, capitals
  int16_t hits = 0;
  int16_t misses = 0;
  int16_t score = 0;           // hits - misses
  int16_t missRateTenths = 0;  // misses among all keys, in tenths of a percent
  GameEnd ended = GameEnd::Time;
  int16_t seconds = 0;         // whole seconds played, 0..60
  std::array<int16_t, 60> hitsPerSecond{};  // hits of seconds 1..60
  std::vector<KeyHits> hitsByKey;           // ascending by key
  std::vector<KeyMiss> missed;              // in the order of the misses
};

// The date part of `started`, "YYYY-MM-DD" (local time, as written).
inline std::string_view StartDate(const GameEntry& game) { return game.started.View().substr(0, 10); }
