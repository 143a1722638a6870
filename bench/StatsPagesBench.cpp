// Google Benchmark figures for keydash-stats on the screen: a history of
// 100,000 and of 1,000,000 games (100 players over five years, the lines as
// the game writes them) read, its boards and the player's figures computed,
// the first page drawn into video memory and its first frame composed for
// an xterm-like terminal; and a page switch (the key, the page drawn, the
// frame of what changed), and another player chosen (his games read
// again); and the Club page of a club of 10,000 players opened, and its
// cursor moved.  Targets: the first page within 0.3 s on 100,000 games and
// 2 s on 1,000,000, a page switch within 16 ms, the club of 10,000 open
// within 2 s.  On the virtual platform, whose reading parses on 4 threads.

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdlib>
#include <string>
#include <utility>

#include "bench/MadeUpHistory.h"
#include "platform/Video.h"
#include "platform/terminal/FrameComposer.h"
#include "history/Calendar.h"
#include "history/StoredFiles.h"
#include "platform/virtual/Virtual.h"
#include "stats/screen/Viewer.h"
#include "tests/support/XtermLike.h"

namespace {

// The frame of what changed in video memory, as the presenter sends it.
size_t ComposeVideoFrame(FrameComposer& composer, std::string& out) {
  out.clear();
  ComposeFrame(composer, XtermLike(), VideoMemory, false, 0, 0, out, VideoRowsWritten);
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
void OpenViewerOn(const MadeUpHistory& dir) {
  StoredFiles files;
  std::string problem;
  if (!OpenStoredFiles(dir.path, {}, files, problem)) std::abort();
  StatsOptions options;
  options.named = true;
  options.name = "p0000042";
  OpenViewer(std::move(files), options, DayNumber("2026-12-21"));
}

// From the files to the first frame of P0000042's Progress page.
void BM_StatsFirstPage(benchmark::State& state) {
  const MadeUpHistory& dir = MadeUpHistoryOf(int(state.range(0)));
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

// Another player chosen on the Club page (Enter): his games read from the
// histories again and his figures computed.
void BM_StatsChoosePlayer(benchmark::State& state) {
  const MadeUpHistory& dir = MadeUpHistoryOf(int(state.range(0)));
  VirtualReset();
  VirtualSetDate(2026, 12, 21);
  OpenViewerOn(dir);
  for (auto _ : state) {
    ChoosePlayer(String8("P0000043"));
    benchmark::DoNotOptimize(ViewerPlayer.games.data());
  }
  state.counters["games"] = double(ViewerPlayer.games.size());
}
BENCHMARK(BM_StatsChoosePlayer)->Arg(100000)->Unit(benchmark::kMillisecond);

// One key to the next page (round the five), drawn and sent as a frame.
void BM_StatsPageSwitch(benchmark::State& state) {
  const MadeUpHistory& dir = MadeUpHistoryOf(int(state.range(0)));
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

// From the files to the first frame of the Club page (no NAME): every
// board of a club of range(1) players over range(0) games of the last
// range(2) days, the top of the all-time board chosen and read.  Over a
// week every player is on every board but the challenge's.
void BM_StatsClubOpen(benchmark::State& state) {
  const MadeUpHistory& dir = MadeUpHistoryOf(int(state.range(0)), int(state.range(1)), int(state.range(2)));
  VirtualReset();
  VirtualSetDate(2026, 12, 21);
  std::string out;
  for (auto _ : state) {
    FrameComposer composer;
    ComposerForget(composer);
    StoredFiles files;
    std::string problem;
    if (!OpenStoredFiles(dir.path, {}, files, problem)) std::abort();
    OpenViewer(std::move(files), StatsOptions(), DayNumber("2026-12-20"));
    ChooseFirstPlayer();
    VideoSetMode(TextVideoMode);
    DrawViewerScreen();
    ComposeVideoFrame(composer, out);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["players"] = double(ViewerBoards.allTime.size());
  state.counters["today"] = double(ViewerBoards.day.size());
  state.counters["week"] = double(ViewerBoards.week.size());
  state.counters["peak_MiB"] = PeakMebibytes();
}
BENCHMARK(BM_StatsClubOpen)
    ->Args({100000, 10000, MadeUpDays})
    ->Args({1000000, 10000, MadeUpDays})
    ->Args({100000, 10000, 7})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// One key on the Club page of 10,000 players, all of them on today's and
// this week's boards too (Down, or PgDn each tenth time, and Home each
// 500th), drawn and sent as a frame.
void BM_StatsClubKey(benchmark::State& state) {
  const MadeUpHistory& dir = MadeUpHistoryOf(100000, 10000, 7);
  VirtualReset();
  VirtualSetDate(2026, 12, 21);
  StoredFiles files;
  std::string problem;
  if (!OpenStoredFiles(dir.path, {}, files, problem)) std::abort();
  OpenViewer(std::move(files), StatsOptions(), DayNumber("2026-12-20"));
  VideoSetMode(TextVideoMode);
  FrameComposer composer;
  ComposerForget(composer);
  std::string out;
  DrawViewerScreen();
  ComposeVideoFrame(composer, out);
  const int down = 256 + 80, pageDown = 256 + 81, home = 256 + 71;  // keys without a code: 256 + the scan code
  long keys = 0;
  for (auto _ : state) {
    ++keys;
    ViewerKey(keys % 500 == 0 ? home : keys % 10 == 0 ? pageDown : down);
    DrawViewerScreen();
    ComposeVideoFrame(composer, out);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["players"] = double(ViewerBoards.allTime.size());
}
BENCHMARK(BM_StatsClubKey)->Unit(benchmark::kMicrosecond);

}  // namespace
