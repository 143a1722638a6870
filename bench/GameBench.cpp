// A whole one-minute game in virtual time, with a typist at eight keys a
// second: the CPU the game's own logic costs per game (countdown, 60 s of
// passes, the end-of-game screen and the member file), the virtual machine
// included, the terminal and the sound card excluded.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "console/TextScreen.h"
#include "game/GameLoop.h"
#include "game/RandomWord.h"
#include "platform/Video.h"
#include "platform/virtual/Virtual.h"
#include "records/MemberFile.h"
#include "tests/support/Typist.h"
#include "timesound/Clocks.h"

namespace {

// A scratch directory for keydash.mem, entered for the whole run.
struct ScratchDirectory {
  std::string path;
  std::filesystem::path previous = std::filesystem::current_path();
  ScratchDirectory() {
    std::string pattern = (std::filesystem::temp_directory_path() / "keydash-bench-XXXXXX").string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    path = mkdtemp(buffer.data());
    std::filesystem::current_path(path);
  }
  ~ScratchDirectory() {
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(path);
  }
};

void FreshMachine() {
  VirtualReset();
  SoundOn = true;
  MonoDisplay = false;
  SavedVideoMode = ShellVideoMode;
  SetVideoMode(TextVideoMode);
  SetCursorVisible(false);
  ClearScreen();
}

void BM_OneMinuteGameTypistAtEightKeys(benchmark::State& state) {
  ScratchDirectory scratch;
  CurrentMember = MemberRecord{};
  CurrentMember.name.Assign("BENCH   ");
  MemberFound = false;
  OpenMemberFile();
  FindMember();
  SeedRandomWords(1);
  TypistPlan plan;
  plan.keysPerSecond = 8;
  plan.observe = false;
  int64_t idles = 0;
  for (auto _ : state) {
    state.PauseTiming();
    FreshMachine();
    StartTypist(plan);
    BeginGameRecord(DateStamp());
    state.ResumeTiming();
    VirtualRunResult run = VirtualRun([] { PlayGame(); });
    state.PauseTiming();
    if (!run.failure.empty() || run.exited || Hits != 480) {
      state.SkipWithError("the game did not run its minute with 480 hits");
      break;
    }
    idles += VirtualIdleCount();
    state.ResumeTiming();
  }
  state.counters["hits"] = Hits;
  state.counters["idles_per_game"] = benchmark::Counter(double(idles), benchmark::Counter::kAvgIterations);
}

BENCHMARK(BM_OneMinuteGameTypistAtEightKeys)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

}  // namespace
