// Google Benchmark figures for keydash-stats on the screen: a history of
// 100,000 and of 1,000,000 games (100 players over five years, the lines as
// the game writes them) read, its boards and the player's figures computed,
// the first page drawn into video memory and its first frame composed for
// an xterm-like terminal; and a page switch (the key, the page drawn, the
// frame of what changed).  Targets: the first page within 0.3 s on 100,000
// games and 2 s on 1,000,000, a page switch within 16 ms.

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <utility>

#include "platform/Video.h"
#include "platform/terminal/FrameComposer.h"
#include "platform/virtual/Virtual.h"
#include "records/History.h"
#include "stats/DateAxis.h"
#include "stats/HistoryFormat.h"
#include "stats/StoredFiles.h"
#include "stats/Viewer.h"
#include "tests/support/XtermLike.h"

namespace {

constexpr int Players = 100;
const char* const Words[] = {"kakimasu", "tatemono", "sakura", "hashiru", "denwa", "kyoushitsu", "megane", "hanabi"};

// Game `index` of `games`, spread evenly over five years up to 2026-12-21.
GameEntry MadeUpGame(int index, int games, std::mt19937& random) {
  GameEntry game;
  int last = DayNumber("2026-12-21");
  int day = last - 5 * 365 + int((long long)index * 5 * 365 / games);
  char started[40];
  std::snprintf(started, sizeof started, "%sT%02d:%02d:%02d+09:00", DateText(day).c_str(), index / 60 % 24,
                index % 60, index * 7 % 60);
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
    if (count > 0) game.hitsByKey.push_back(KeyHits{key, int16_t(count)});
    left -= count;
  }
  for (int m = 0; m < game.misses; ++m) {
    const char* word = Words[random() % 8];
    game.missed.push_back(KeyMiss{uint8_t(word[random() % 5]), word});
  }
  return game;
}

// A directory holding a history of `games` games, removed afterwards.
struct HistoryDir {
  std::string path;
  explicit HistoryDir(int games) {
    char pattern[] = "/tmp/keydash-pagesbench-XXXXXX";
    if (mkdtemp(pattern) == nullptr) std::abort();
    path = pattern;
    std::FILE* file = std::fopen((path + "/" + HistoryFileName).c_str(), "wb");
    if (file == nullptr) std::abort();
    std::string text = std::string(HistoryHeader);
    std::mt19937 random(17);
    for (int i = 0; i < games; ++i) {
      AppendGameEntryLine(text, MadeUpGame(i, games, random));
      text += '\n';
      if (text.size() > (1 << 20) || i + 1 == games) {
        if (std::fwrite(text.data(), 1, text.size(), file) != text.size()) std::abort();
        text.clear();
      }
    }
    std::fclose(file);
  }
  ~HistoryDir() {
    std::remove((path + "/" + HistoryFileName).c_str());
    rmdir(path.c_str());
  }
};

HistoryDir& HistoryOf(int games) {
  static HistoryDir hundredThousand(100000);
  if (games == 100000) return hundredThousand;
  static HistoryDir million(1000000);
  return million;
}

const TerminalCapabilities& Xterm() {
  static const TerminalCapabilities caps = [] {
    TerminalCapabilities c;
    FillXtermLike(c);
    return c;
  }();
  return caps;
}

// The frame of what changed in video memory, as the presenter sends it.
size_t ComposeVideoFrame(FrameComposer& composer, std::string& out) {
  out.clear();
  ComposeFrame(composer, Xterm(), VideoMemory, false, 0, 0, out, VideoRowsWritten);
  VideoRowsWritten = 0;
  return out.size();
}

double PeakMebibytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return double(usage.ru_maxrss) / 1024.0;
}

// The history of `dir` read as keydash-stats reads it, and the viewer opened
// on P0000042.
void OpenViewerOn(const HistoryDir& dir) {
  StoredFiles files;
  std::string problem;
  if (!ReadStoredFiles(dir.path, {}, files, problem)) std::abort();
  OpenViewer(std::move(files.history), true, "p0000042");
}

// From the files to the first frame of P0000042's Progress page.
void BM_StatsFirstPage(benchmark::State& state) {
  const HistoryDir& dir = HistoryOf(int(state.range(0)));
  VirtualReset();
  VirtualSetDate(2026, 12, 21);
  std::string out;
  size_t bytes = 0;
  for (auto _ : state) {
    FrameComposer composer;
    ComposerForget(composer);
    OpenViewerOn(dir);
    VideoSetMode(TextVideoMode);
    DrawViewerScreen();
    bytes = ComposeVideoFrame(composer, out);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["frame_bytes"] = double(bytes);
  state.counters["peak_MiB"] = PeakMebibytes();
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_StatsFirstPage)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_StatsFirstPage)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(2);

// The part of the first page that is the viewer's own, on a history read:
// the three boards and the player's figures.
void BM_StatsFiguresAtLoad(benchmark::State& state) {
  const HistoryDir& dir = HistoryOf(int(state.range(0)));
  VirtualReset();
  VirtualSetDate(2026, 12, 21);
  OpenViewerOn(dir);
  int today = DayNumber("2026-12-21");
  for (auto _ : state) {
    ViewerBoards = ClubBoardsOf(ViewerHistory, today);
    ChoosePlayer(String8("P0000042"));
    benchmark::DoNotOptimize(ViewerBoards.allTime.data());
  }
}
BENCHMARK(BM_StatsFiguresAtLoad)->Arg(100000)->Unit(benchmark::kMillisecond);

// One key to the next page (round the five), drawn and sent as a frame.
void BM_StatsPageSwitch(benchmark::State& state) {
  const HistoryDir& dir = HistoryOf(int(state.range(0)));
  VirtualReset();
  VirtualSetDate(2026, 12, 21);
  OpenViewerOn(dir);
  VideoSetMode(TextVideoMode);
  FrameComposer composer;
  ComposerForget(composer);
  std::string out;
  DrawViewerScreen();
  ComposeVideoFrame(composer, out);
  size_t bytes = 0;
  for (auto _ : state) {
    ViewerKey('\t');
    DrawViewerScreen();
    bytes += ComposeVideoFrame(composer, out);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["frame_bytes"] = double(bytes) / double(state.iterations());
}
BENCHMARK(BM_StatsPageSwitch)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace
