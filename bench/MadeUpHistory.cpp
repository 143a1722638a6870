/*
 * Generates synthetic game histories and keeps each on disk for reuse. MadeUpHistoryOf looks up
 * its three arguments in a static map and, on the first request, constructs a MadeUpHistory, whose
 * constructor writes the MadeUpGame entries as lines into a fresh temporary directory. One
 * generator with a fixed seed is drawn from in index order, so equal arguments give the same
 * games. The directories go when the map is destroyed at normal exit.
 */
#include "bench/MadeUpHistory.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <tuple>

#include "history/Calendar.h"
#include "history/Columns.h"
#include "history/GameLine.h"

namespace {

// MadeUpGame takes a missed key from the first five letters, so no word may be shorter than
// "denwa", and its modulus 8 must match the number of words.
const char* const Words[] = {"kakimasu", "tatemono", "sakura", "hashiru", "denwa", "kyoushitsu", "megane", "hanabi"};

}  // namespace

GameEntry MadeUpGame(int index, int games, int players, std::mt19937& random, int days) {
  GameEntry game;
  int last = DayNumber("2026-12-21");
  // The product needs 64 bits: 2,000,000 games over 1,825 days would overflow an int.
  int day = last - days + int((long long)index * days / games);
  char started[40];
  std::snprintf(started, sizeof started, "%sT%02d:%02d:%02d+09:00", DateText(day).c_str(), index / 60 % 24,
                index % 60, index * 7 % 60);
  game.started = started;
  char name[16];  // "P" and 7 digits; room for what the format could write
  std::snprintf(name, sizeof name, "P%07d", index % players);
  game.name = String8(name);
  for (int s = 0; s < 60; ++s) game.hitsPerSecond[size_t(s)] = int16_t(2 + random() % 5);
  for (int16_t hits : game.hitsPerSecond) game.hits = int16_t(game.hits + hits);
  game.misses = int16_t(random() % 12);
  game.score = int16_t(game.hits - game.misses);
  // Tenths of a percent: 240 hits and 10 misses give 10000 / 250 = 40, or 4.0%.
  game.missRateTenths = int16_t(1000 * game.misses / (game.hits + game.misses));
  game.seconds = 60;
  int left = game.hits;
  for (uint8_t key : std::string(" abdeghijkmnorstuwy")) {
    // The last key, 'y', takes what is left, so the counts add up to game.hits.
    int count = key == 'y' ? left : std::min(left, int(random() % 25));
    if (count > 0) game.hitsByKey.push_back(KeyHits{key, int16_t(count)});
    left -= count;
  }
  for (int m = 0; m < game.misses; ++m) {
    const char* word = Words[random() % 8];
    game.missed.push_back(KeyMiss{uint8_t(word[random() % 5]), word});
  }
  return game;
}

// Written a megabyte at a time, so that a million games never stand in
// memory as text.
MadeUpHistory::MadeUpHistory(int games, int players, int days) {
  char pattern[] = "/tmp/keydash-statsbench-XXXXXX";
  if (mkdtemp(pattern) == nullptr) std::abort();
  path = pattern;
  std::FILE* file = std::fopen((path + "/" + HistoryFileName).c_str(), "wb");
  if (file == nullptr) std::abort();
  std::string text(HistoryHeaderLine());
  std::mt19937 random(17);
  for (int i = 0; i < games; ++i) {
    AppendGameLine(text, MadeUpGame(i, games, players, random, days));
    text += '\n';
    if (text.size() > (1 << 20) || i + 1 == games) {
      if (std::fwrite(text.data(), 1, text.size(), file) != text.size()) std::abort();
      bytes += long(text.size());
      text.clear();
    }
  }
  std::fclose(file);
}

MadeUpHistory::~MadeUpHistory() {
  // rmdir removes nothing but an empty directory, so the file goes first.
  std::remove((path + "/" + HistoryFileName).c_str());
  rmdir(path.c_str());
}

MadeUpHistory& MadeUpHistoryOf(int games, int players, int days) {
  static std::map<std::tuple<int, int, int>, std::unique_ptr<MadeUpHistory>> made;
  std::unique_ptr<MadeUpHistory>& history = made[{games, players, days}];
  if (!history) history = std::make_unique<MadeUpHistory>(games, players, days);
  return *history;
}
