// Google Benchmark figures for keydash-stats on made-up histories (100
// players, the lines as the game writes them, about 320 bytes a game), on
// the virtual platform (its reading parses on 4 threads):
//   - 100,000 games read and shown, in-process: one player's view, every
//     player, the CSV, and the reading alone;
//   - 1,000,000 games read, in-process;
//   - the keydash-stats binary itself on both histories (--text, every
//     player), timed from start to end, with its own peak resident memory:
//     the figure that must stay bounded however long the history.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "bench/MadeUpHistory.h"
#include "bench/MeasuredRun.h"
#include "history/HistoryReading.h"
#include "history/StoredFiles.h"
#include "stats/StatsMain.h"

namespace {

// The binary from start to end (manual time) with its own peak resident
// memory (bench/MeasuredRun.h) and that memory per game of the history.
void BM_StatsBinaryPeakMemory(benchmark::State& state) {
  MadeUpHistory& history = MadeUpHistoryOf(int(state.range(0)));
  double peak = 0;
  for (auto _ : state) {
    MeasuredRun run = RunMeasured({KEYDASH_STATS_BINARY, "--text"}, history.path);
    state.SetIterationTime(run.seconds);
    if (!run.ok) state.SkipWithError("keydash-stats failed");
    peak = std::max(peak, run.peakMiB);
  }
  state.counters["peak_RSS_MiB"] = peak;
  state.counters["RSS_bytes_per_game"] = peak * 1024 * 1024 / double(state.range(0));
  state.SetBytesProcessed(state.iterations() * history.bytes);
}
BENCHMARK(BM_StatsBinaryPeakMemory)->Arg(100000)->Arg(1000000)->UseManualTime()->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// Runs keydash-stats in-process with these arguments on the history, 80 columns.
void RunOnHistory(benchmark::State& state, const std::vector<std::string>& arguments) {
  MadeUpHistory& history = MadeUpHistoryOf(int(state.range(0)));
  StatsRun run;
  run.directory = history.path;
  for (auto _ : state) {
    std::string out, err;
    if (RunStats(arguments, run, out, err) != 0 || !err.empty()) state.SkipWithError("keydash-stats failed");
    benchmark::DoNotOptimize(out);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.SetBytesProcessed(state.iterations() * history.bytes);
}

void BM_StatsPlayerView(benchmark::State& state) { RunOnHistory(state, {"--text", "p0000042"}); }
BENCHMARK(BM_StatsPlayerView)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_StatsAllPlayers(benchmark::State& state) { RunOnHistory(state, {"--text"}); }
BENCHMARK(BM_StatsAllPlayers)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_StatsCsv(benchmark::State& state) { RunOnHistory(state, {"--csv"}); }
BENCHMARK(BM_StatsCsv)->Arg(100000)->Unit(benchmark::kMillisecond);

// The reading alone: every game of the history read whole, and the member
// file, as a view reads them (nothing held).
void BM_StatsLoad(benchmark::State& state) {
  MadeUpHistory& history = MadeUpHistoryOf(int(state.range(0)));
  for (auto _ : state) {
    StoredFiles files;
    std::string problem;
    if (!OpenStoredFiles(history.path, {}, files, problem)) state.SkipWithError("cannot read");
    HistoryReading reading;
    StartReading(reading, files, GameParts::Whole, NameArgument{}, false);
    GameEntry game;
    long games = 0;
    while (NextGame(reading, game)) ++games;
    if (games != state.range(0)) state.SkipWithError("games lost");
    CloseStoredFiles(files);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.SetBytesProcessed(state.iterations() * history.bytes);
  state.counters["GameEntry_bytes"] = double(sizeof(GameEntry));
}
BENCHMARK(BM_StatsLoad)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
