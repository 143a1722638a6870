// Google Benchmark figures for keydash-stats on made-up histories (100
// players, the lines as the game writes them, about 320 bytes a game), on
// the virtual platform (its reading parses on 4 threads):
//   - 100,000 games read and shown, in-process: one player's view, every
//     player, the CSV, and the reading alone;
//   - 1,000,000 games read, in-process;
//   - the keydash-stats binary itself on both histories (--text, every
//     player), timed from start to end, with its peak resident memory from
//     wait4(2): the figure that must stay bounded however long the history.

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/MadeUpHistory.h"
#include "history/HistoryReading.h"
#include "history/StoredFiles.h"
#include "stats/StatsMain.h"

namespace {

// The resident memory of this process now, in KiB (VmRSS).
long OwnResidentKiB() {
  std::FILE* status = std::fopen("/proc/self/status", "r");
  char line[256];
  long kib = 0;
  while (status != nullptr && std::fgets(line, sizeof line, status) != nullptr)
    if (std::sscanf(line, "VmRSS: %ld kB", &kib) == 1) break;
  if (status != nullptr) std::fclose(status);
  return kib;
}

// The binary from start to end (manual time) with its peak resident memory
// (ru_maxrss of the child, MiB) and that memory per game of the history.
// The child is spawned, not forked: a forked child's peak would count the
// pages it shared with this process before its exec (bench_RSS_MiB says
// how much that would be).
void BM_StatsBinaryPeakMemory(benchmark::State& state) {
  MadeUpHistory& history = MadeUpHistoryOf(int(state.range(0)));
  long peakKiB = 0;
  for (auto _ : state) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addchdir_np(&actions, history.path.c_str());
    char* argv[] = {const_cast<char*>("keydash-stats"), const_cast<char*>("--text"), nullptr};
    auto start = std::chrono::steady_clock::now();
    pid_t child = -1;
    if (posix_spawn(&child, KEYDASH_STATS_BINARY, &actions, nullptr, argv, environ) != 0) state.SkipWithError("no spawn");
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    struct rusage usage {};
    wait4(child, &status, 0, &usage);
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) state.SkipWithError("keydash-stats failed");
    peakKiB = std::max(peakKiB, long(usage.ru_maxrss));
  }
  state.counters["peak_RSS_MiB"] = double(peakKiB) / 1024;
  state.counters["bench_RSS_MiB"] = double(OwnResidentKiB()) / 1024;
  state.counters["RSS_bytes_per_game"] = double(peakKiB) * 1024 / double(state.range(0));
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
