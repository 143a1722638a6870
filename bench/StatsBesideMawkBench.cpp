// keydash-stats on 1,000,000 games of 1,000 players, beside mawk doing a
// per-player count and mean of the scores on the same file in the same
// run: each round runs mawk, then keydash-stats, each alone, on the cores
// the benchmark's argument gives (2, or 0 for all of the machine's).  The
// figures are the medians of the rounds: wall time, the ratio to mawk's,
// and the peak resident memory (ru_maxrss of the child).  Targets: peak
// memory of any view at most 64 MiB; --text of every player at most 1.5x
// mawk's time; --csv at most 2.5x; the first screen page at most 0.5 s.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/MadeUpHistory.h"
#include "bench/MeasuredRun.h"
#include "bench/PtyChild.h"

namespace {

constexpr int Games = 1000000, Players = 1000;

const char* const MawkProgram =
    "NR>1{n[$2]++; s[$2]+=$5} END{for(p in n) printf \"%s %d %.2f\\n\", p, n[p], s[p]/n[p]}";

// keydash-stats P0000042 on the screen of a pseudo-terminal until the
// Progress page shows whole (its peak memory then, of its own program, not
// of the fork it came from), then q.
MeasuredRun RunFirstPage(const std::string& folder) {
  PtyChild child;
  auto start = std::chrono::steady_clock::now();
  SpawnInPty(child, {KEYDASH_STATS_BINARY, "p0000042"}, {"TERM=xterm-256color", "LANG=C.UTF-8", "HOME=/tmp"}, folder);
  int64_t shown = ReadUntilScreen(
      child, [](const TermScreen& screen) { return TermRowText(screen, 16).find("Personal bests") != std::string::npos; },
      int64_t(20) * 1000000000);
  MeasuredRun run;
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  run.peakMiB = PeakOf(child.pid);
  SendByte(child, 'q');
  ReadUntilQuiet(child, 100000000, int64_t(5) * 1000000000);
  int status = 0;
  struct rusage usage {};
  wait4(child.pid, &status, 0, &usage);
  close(child.master);
  run.ok = shown >= 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return run;
}

// The cores the children run on: the first `count` of this process's
// (0: all of them).
void KeepToCores(int count, cpu_set_t& before) {
  sched_getaffinity(0, sizeof before, &before);
  if (count <= 0) return;
  cpu_set_t chosen;
  CPU_ZERO(&chosen);
  for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < count; ++cpu)
    if (CPU_ISSET(cpu, &before)) CPU_SET(cpu, &chosen), ++taken;
  sched_setaffinity(0, sizeof chosen, &chosen);
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

enum class Form { Text, Csv, FirstPage };

void RunBesideMawk(benchmark::State& state, Form form) {
  const MadeUpHistory& history = MadeUpHistoryOf(Games, Players);
  cpu_set_t before;
  KeepToCores(int(state.range(0)), before);
  std::vector<double> stats, mawk, ratios, peaks, mawkPeaks;
  for (auto _ : state) {
    MeasuredRun awk = RunMeasured({"mawk", "-F,", MawkProgram, "keydash.log"}, history.path);
    MeasuredRun run = form == Form::FirstPage ? RunFirstPage(history.path)
                   : RunMeasured({KEYDASH_STATS_BINARY, form == Form::Text ? "--text" : "--csv"}, history.path);
    if (!awk.ok || !run.ok) state.SkipWithError("mawk or keydash-stats failed");
    state.SetIterationTime(run.seconds);
    stats.push_back(run.seconds);
    mawk.push_back(awk.seconds);
    ratios.push_back(run.seconds / awk.seconds);
    peaks.push_back(run.peakMiB);
    mawkPeaks.push_back(awk.peakMiB);
  }
  sched_setaffinity(0, sizeof before, &before);
  state.counters["stats_s"] = Median(stats);
  state.counters["mawk_s"] = Median(mawk);
  state.counters["ratio"] = Median(ratios);
  state.counters["peak_MiB"] = *std::max_element(peaks.begin(), peaks.end());
  state.counters["mawk_peak_MiB"] = Median(mawkPeaks);
  state.counters["cores"] = double(CPU_COUNT(&before));
  if (state.range(0) > 0) state.counters["cores"] = double(state.range(0));
}

void BM_StatsTextBesideMawk(benchmark::State& state) { RunBesideMawk(state, Form::Text); }
void BM_StatsCsvBesideMawk(benchmark::State& state) { RunBesideMawk(state, Form::Csv); }
void BM_StatsFirstPageBesideMawk(benchmark::State& state) { RunBesideMawk(state, Form::FirstPage); }
BENCHMARK(BM_StatsTextBesideMawk)->Arg(2)->Arg(0)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StatsCsvBesideMawk)->Arg(2)->Arg(0)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StatsFirstPageBesideMawk)->Arg(2)->Arg(0)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
