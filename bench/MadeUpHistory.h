#pragma once
// Made-up histories for keydash-stats' benchmarks: 100 players (or as many
// as asked), the lines as the game writes them (about 320 bytes a game),
// spread evenly over five years (or as many days as asked) up to
// 2026-12-21 in the order they were played.

#include <random>
#include <string>

#include "history/GameEntry.h"

constexpr int MadeUpDays = 5 * 365;  // the span of a made-up history, unless asked otherwise

// Game `index` of `games` over `days` days: about 230 hits and up to 11
// misses over the minute, of player P0000000 + index % players.
GameEntry MadeUpGame(int index, int games, int players, std::mt19937& random, int days = MadeUpDays);

// A directory holding keydash.log of `games` made-up games, made on first
// use and removed when the benchmarks end.
struct MadeUpHistory {
  std::string path;
  long bytes = 0;  // the size of its keydash.log
  MadeUpHistory(int games, int players, int days);
  ~MadeUpHistory();
  MadeUpHistory(const MadeUpHistory&) = delete;
  MadeUpHistory& operator=(const MadeUpHistory&) = delete;
};
MadeUpHistory& MadeUpHistoryOf(int games, int players = 100, int days = MadeUpDays);
