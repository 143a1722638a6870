// The practice minute's start: from Enter (the player confirmed) to the
// first line of words, with the player's history read during the
// countdown, against an ordinary game's start.  On the virtual platform
// the countdown's waits take no time, so the wall time measured is the
// work the real countdown has to hide: it must stay under its shortest
// real length, 3 s (the first lamp waits for a change of the second, then
// three more), for the history to be read before the minute starts; the
// virtual time to the first word (virtual_s) is the player's wait, the
// same for both.  Histories of 100,000 and 1,000,000 games (bench/
// MadeUpHistory.h), of 100 players and of one player who played them all.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "bench/MadeUpHistory.h"
#include "console/TextScreen.h"
#include "game/GameLoop.h"
#include "game/GameScreen.h"
#include "game/PlayMode.h"
#include "game/PlayerHistoryRead.h"
#include "game/PracticeScreen.h"
#include "game/PracticeWords.h"
#include "game/RandomWord.h"
#include "history/figures/PlayerFigures.h"
#include "platform/Video.h"
#include "platform/virtual/Virtual.h"
#include "records/MemberFile.h"
#include "records/PlayerName.h"

namespace {

// Args: games (0: an ordinary game's start in a history of 100,000), players.
void BM_PracticeEnterToFirstWord(benchmark::State& state) {
  bool practice = state.range(0) > 0;
  const MadeUpHistory& dir = MadeUpHistoryOf(practice ? int(state.range(0)) : 100000, int(state.range(1)));
  if (chdir(dir.path.c_str()) != 0) std::abort();
  double virtualSeconds = 0;
  size_t games = 0;
  bool complete = false;
  for (auto _ : state) {
    VirtualReset();
    SoundOn = false;
    SetVideoMode(TextVideoMode);
    CurrentMember.name = PlayerNameOf("P0000000");
    GameMode = practice ? PlayMode::Practice : PlayMode::Ordinary;
    auto start = std::chrono::steady_clock::now();
    int64_t virtualStart = VirtualNow();
    VirtualRun([&] {
      if (practice) StartPlayerHistoryRead(CurrentMember.name);
      DrawGameScreen();
      RunCountdown();
      BuildLine();
    });
    std::chrono::duration<double> wall = std::chrono::steady_clock::now() - start;
    state.SetIterationTime(wall.count());
    virtualSeconds = double(VirtualNow() - virtualStart) / 1e6;
    games = size_t(CurrentPlayerHistory.figures.scores.games);  // the games themselves are let go once the plan is made
    complete = CurrentPlayerHistory.complete;
    benchmark::DoNotOptimize(LineText.chars.data());
  }
  GameMode = PlayMode::Ordinary;
  state.counters["virtual_s"] = virtualSeconds;
  state.counters["player_games"] = double(games);
  state.counters["read_whole"] = complete ? 1 : 0;
}
BENCHMARK(BM_PracticeEnterToFirstWord)
    ->Args({0, 100})
    ->Args({100000, 100})
    ->Args({100000, 1})
    ->Args({1000000, 100})
    ->Args({1000000, 1})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace

namespace {

// A player whose one weak key is `key`: a third of 300 missed, 2000 other
// keys typed cleanly (no next key, no missed word of the table: the
// plan's floor, 60% of focus words and 40% ordinary ones).
PlayerFigures WeakIn(uint8_t key) {
  GameEntry game;
  game.name = PlayerNameOf("P0000000");
  game.hitsByKey = {KeyHits{uint8_t(key == 'a' ? 'i' : 'a'), 2000}, KeyHits{key, 200}};
  for (int miss = 0; miss < 100; ++miss) game.missed.push_back(KeyMiss{key, "word"});
  return PlayerFiguresOf(game.name, {game});
}

// The share of `key` among the characters of 20,000 lines as the game builds them.
double ShareInLines(uint8_t key) {
  long count = 0, characters = 0;
  for (int line = 0; line < 20000; ++line) {
    BuildLine();
    for (int16_t at = 1; at <= LineText.length; ++at) count += LineText.At(at) == key;
    characters += LineText.length;
  }
  return double(count) / double(characters);
}

// Arg: a key of the table.  Its share of the characters of ordinary lines
// and of practice lines with it the focus, in percent, the gain, and the
// words of the table that hold it.
void BM_PracticeKeyShare(benchmark::State& state) {
  uint8_t key = uint8_t(state.range(0));
  PracticePlan plan = PracticePlanOf(WeakIn(key));
  if (plan.focus != key) std::abort();
  double ordinary = 0, practice = 0;
  for (auto _ : state) {
    SeedRandomWords(20270105);
    EndPracticeWords();
    ordinary = ShareInLines(key);
    BeginPracticeWords(plan);
    practice = ShareInLines(key);
    EndPracticeWords();
  }
  state.SetLabel(std::string(1, char(key)));
  state.counters["ordinary_pct"] = 100 * ordinary;
  state.counters["practice_pct"] = 100 * practice;
  state.counters["gain"] = practice / ordinary;
  state.counters["words"] = double(plan.focusWords.entries.size());
}
BENCHMARK(BM_PracticeKeyShare)
    ->Apply([](benchmark::internal::Benchmark* keys) {
      for (int key = 33; key < 127; ++key)
        if (TableHolds(uint8_t(key))) keys->Arg(key);
    })
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
