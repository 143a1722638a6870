// Google Benchmark figures for the player records: looking a player up in a
// member file of 10,000 records, and the ranking of 64 members (load, sort,
// draw and write keydash.rnk).  Runs on the virtual platform in a temporary
// directory of its own.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/RankingScreen.h"
#include "platform/virtual/Virtual.h"
#include "records/MemberFile.h"
#include "records/MemberRecord.h"
#include "records/Ranking.h"

namespace {

// A working directory made for one benchmark, left and removed afterwards.
struct WorkDir {
  std::string path, previous;
  WorkDir() {
    char here[4096];
    previous = getcwd(here, sizeof here) ? here : "/tmp";
    char pattern[] = "/tmp/keydash-recordsbench-XXXXXX";
    if (mkdtemp(pattern) == nullptr || chdir(pattern) != 0) std::abort();
    path = pattern;
  }
  ~WorkDir() {
    std::remove((path + "/" + MemberFileName).c_str());
    std::remove((path + "/" + RankingFileName).c_str());
    if (chdir(previous.c_str()) != 0) std::abort();
    rmdir(path.c_str());
  }
};

// The 8-character member name of record `i`: "M" and seven digits.
String8 MemberName(int i) {
  char name[16];
  std::snprintf(name, sizeof name, "M%07d", i);
  return String8(name);
}

// Writes keydash.mem with `count` members of varied scores.
void WriteMemberFile(int count) {
  std::FILE* file = std::fopen(MemberFileName, "wb");
  if (file == nullptr) std::abort();
  for (int i = 0; i < count; ++i) {
    MemberRecord record;
    record.name = MemberName(i);
    record.registered = String10("2026-06-15");
    record.games = static_cast<int16_t>(1 + i % 50);
    record.totalHits = 150 * record.games;
    record.totalMisses = 5 * record.games;
    record.bestScore = static_cast<int16_t>(100 + (i * 37) % 300);
    record.recentAverage = fromDouble(80.0 + (i * 53) % 250 + (i % 7) / 8.0);
    record.lastScore = static_cast<int16_t>(90 + (i * 11) % 250);
    record.previousScore = static_cast<int16_t>(70 + (i * 13) % 250);
    uint8_t bytes[MemberRecordSize];
    PackMemberRecord(record, bytes);
    if (std::fwrite(bytes, sizeof bytes, 1, file) != 1) std::abort();
  }
  std::fclose(file);
}

// Open the file and scan it for a member, as the play flow does before the
// greeting.  The last record of a name wins, so every lookup reads the
// whole file; the name looked for is the one in the middle.
void BM_FindMember(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  WorkDir dir;
  VirtualReset();
  WriteMemberFile(count);
  for (auto _ : state) {
    CurrentMember = MemberRecord();
    CurrentMember.name = MemberName(count / 2);
    OpenMemberFile();
    FindMember();
    if (!MemberFound || MemberIndex != count / 2) state.SkipWithError("member not found where it is");
    benchmark::DoNotOptimize(CurrentMember);
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_FindMember)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The whole ranking of a full member file: load the 64 records, sort them,
// draw the screen and write keydash.rnk.
void BM_WriteRanking(benchmark::State& state) {
  WorkDir dir;
  VirtualReset();
  WriteMemberFile(MaxRankedMembers);
  CurrentMember.name = MemberName(MaxRankedMembers - 1);
  for (auto _ : state) {
    WriteRanking();
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * MaxRankedMembers);
}
BENCHMARK(BM_WriteRanking)->Unit(benchmark::kMicrosecond);

}  // namespace
