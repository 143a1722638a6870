// The upgrade of an older version's keydash.log to the new header, which a
// history goes through once: 100,000 made-up games (the lines as the older
// version wrote them, without the later columns) written again beside it
// and renamed into place, on the virtual platform's disk, which passes the
// calls through to the real file system.  Also the peak resident memory of
// the process, which must not grow with the history (it is read a piece at
// a time), and how much the later columns add to a line.

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>

#include "bench/MadeUpHistory.h"
#include "history/Columns.h"
#include "history/GameLine.h"
#include "history/HistoryUpgrade.h"
#include "platform/FileAppend.h"
#include "platform/virtual/Virtual.h"

namespace {

// The first eleven fields of a line: what an older version wrote.
std::string OlderLine(const GameEntry& game) {
  std::string line = GameLine(game);
  for (int field = FirstLaterColumn; field < HistoryColumnCount; ++field) line.erase(line.rfind(','));
  return line;
}

// An older history of `games` made-up games in a directory of its own.
std::string OlderHistory(int games, long& bytes) {
  char pattern[] = "/tmp/keydash-upgradebench-XXXXXX";
  if (mkdtemp(pattern) == nullptr) std::abort();
  std::string header = HistoryHeaderLine();
  for (int field = FirstLaterColumn; field < HistoryColumnCount; ++field) header.erase(header.rfind(','));
  std::ofstream out(std::string(pattern) + "/older.log");
  out << header;
  std::mt19937 random(28);
  for (int i = 0; i < games; ++i) out << OlderLine(MadeUpGame(i, games, 100, random)) << '\n';
  bytes = long(out.tellp());
  return pattern;
}

long PeakKiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

void BM_HistoryUpgrade(benchmark::State& state) {
  long bytes = 0;
  std::string folder = OlderHistory(int(state.range(0)), bytes);
  char here[4096];
  std::string previous = getcwd(here, sizeof here) ? here : "/tmp";
  if (chdir(folder.c_str()) != 0) std::abort();
  VirtualReset();
  long peakBefore = PeakKiB();
  for (auto _ : state) {
    state.PauseTiming();
    std::ifstream in("older.log", std::ios::binary);
    std::ofstream(HistoryFileName, std::ios::binary) << in.rdbuf();
    state.ResumeTiming();
    AppendFile log;
    std::string reason, header;
    if (!FileAppendOpen(log, HistoryFileName, nullptr, reason) || !FileAppendFirstLine(log, header, reason) ||
        !UpgradeHistory(log, reason))
      state.SkipWithError(reason.c_str());
  }
  state.counters["MB"] = double(bytes) / 1e6;
  state.counters["peak_RSS_growth_KiB"] = double(PeakKiB() - peakBefore);
  state.SetBytesProcessed(state.iterations() * bytes);
  std::remove(HistoryFileName);
  std::remove("older.log");
  if (chdir(previous.c_str()) != 0) std::abort();
  rmdir(folder.c_str());
}
BENCHMARK(BM_HistoryUpgrade)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
