// Google Benchmark figures for keydash-stats: a history of 100,000 games
// (100 players, the lines as the game writes them) read and shown, in one
// player's view, the all-players view and as CSV, the whole program but for
// the write to the terminal.  It should take under 0.5 s.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "stats/HistoryFormat.h"
#include "stats/StatsMain.h"

namespace {

constexpr int HistoryGames = 100000;
constexpr int Players = 100;
const char* const Words[] = {"kakimasu", "tatemono", "sakura", "hashiru", "denwa", "kyoushitsu", "megane", "hanabi"};

// One game of player `p`, about 230 hits and 7 misses over the minute.
GameEntry MadeUpGame(int index, std::mt19937& random) {
  GameEntry game;
  char started[40];
  std::snprintf(started, sizeof started, "2026-%02d-%02dT%02d:%02d:%02d+09:00", 1 + index / 9000 % 12,
                1 + index / 300 % 28, index / 60 % 24, index % 60, index * 7 % 60);
  game.started = started;
  char name[9];
  std::snprintf(name, sizeof name, "P%07d", index % Players);
  game.name = String8(name);
  for (int s = 0; s < 60; ++s) game.hitsPerSecond[size_t(s)] = int16_t(2 + random() % 5);
  for (int16_t hits : game.hitsPerSecond) game.hits += hits;
  game.misses = int(random() % 12);
  game.score = game.hits - game.misses;
  game.missRateTenths = 1000 * game.misses / (game.hits + game.misses);
  game.seconds = 60;
  int left = game.hits;
  for (uint8_t key : std::string(" abdeghijkmnorstuwy")) {
    int count = key == 'y' ? left : std::min(left, int(random() % 25));
    if (count > 0) game.hitsByKey.push_back(KeyHits{key, count});
    left -= count;
  }
  for (int m = 0; m < game.misses; ++m) {
    const char* word = Words[random() % 8];
    game.missed.push_back(KeyMiss{uint8_t(word[random() % 5]), word});
  }
  return game;
}

// A working directory holding the history, removed afterwards.
struct HistoryDir {
  std::string path;
  HistoryDir() {
    char pattern[] = "/tmp/keydash-statsbench-XXXXXX";
    if (mkdtemp(pattern) == nullptr) std::abort();
    path = pattern;
    std::string text = std::string(HistoryHeader);
    std::mt19937 random(17);
    for (int i = 0; i < HistoryGames; ++i) text += GameEntryLine(MadeUpGame(i, random)) + "\n";
    std::FILE* file = std::fopen((path + "/" + HistoryFileName).c_str(), "wb");
    if (file == nullptr || std::fwrite(text.data(), 1, text.size(), file) != text.size()) std::abort();
    std::fclose(file);
    bytes = long(text.size());
  }
  ~HistoryDir() {
    std::remove((path + "/" + HistoryFileName).c_str());
    rmdir(path.c_str());
  }
  long bytes = 0;
};

HistoryDir& History() {
  static HistoryDir dir;
  return dir;
}

// Runs keydash-stats with these arguments on the history, 80 columns.
void RunOnHistory(benchmark::State& state, const std::vector<std::string>& arguments) {
  StatsRun run;
  run.directory = History().path;
  for (auto _ : state) {
    std::string out, err;
    if (RunStats(arguments, run, out, err) != 0 || !err.empty()) state.SkipWithError("keydash-stats failed");
    benchmark::DoNotOptimize(out);
  }
  state.SetItemsProcessed(state.iterations() * HistoryGames);
  state.SetBytesProcessed(state.iterations() * History().bytes);
}

void BM_StatsPlayerView(benchmark::State& state) { RunOnHistory(state, {"p0000042"}); }
BENCHMARK(BM_StatsPlayerView)->Unit(benchmark::kMillisecond);

void BM_StatsAllPlayers(benchmark::State& state) { RunOnHistory(state, {}); }
BENCHMARK(BM_StatsAllPlayers)->Unit(benchmark::kMillisecond);

void BM_StatsCsv(benchmark::State& state) { RunOnHistory(state, {"--csv"}); }
BENCHMARK(BM_StatsCsv)->Unit(benchmark::kMillisecond);

}  // namespace
