// The frame composer on the frames a game sends most: the answer to a hit
// (the status bar's count, three rows of the score's big digits, the typed
// key and the marker, a point of the speed graph) and the tick's elapsed
// time, on an xterm-like terminal with a full game-like screen.

#include <benchmark/benchmark.h>

#include <string>

#include "platform/terminal/FrameComposer.h"
#include "tests/support/XtermLike.h"

namespace {

using Cells = VideoCell[VideoRows][VideoColumns];

// A screen full of text in a few colours, as a game shows it.
void FillScreen(Cells& cells) {
  for (int row = 0; row < VideoRows; ++row)
    for (int column = 0; column < VideoColumns; ++column)
      cells[row][column] = VideoCell{static_cast<uint8_t>('a' + (row * 7 + column) % 26),
                                     static_cast<uint8_t>(row < 2 ? 0x30 : row < 9 ? 0x02 + (column / 20) : 0x07)};
}

// What one hit changes: n is the hit's number.
void Hit(Cells& cells, int n) {
  cells[0][40] = VideoCell{static_cast<uint8_t>('0' + n % 10), 0x70};
  for (int row = 3; row < 8; ++row)
    for (int column = 61; column < 65; ++column)
      cells[row][column] = VideoCell{static_cast<uint8_t>((n + row + column) % 3 == 0 ? 219 : ' '), 0x04};
  cells[11][20 + n % 40] = VideoCell{static_cast<uint8_t>('a' + n % 26), 0x07};
  cells[11][21 + n % 40] = VideoCell{'_', 0x87};
  cells[19][13 + n % 50] = VideoCell{'o', 0x2A};
}

// The elapsed time's last digits.
void Tick(Cells& cells, int n) {
  cells[1][77] = VideoCell{static_cast<uint8_t>('0' + n / 10 % 10), 0x07};
  cells[1][78] = VideoCell{static_cast<uint8_t>('0' + n % 10), 0x07};
}

// Evicts the caches, as the other programs of a machine do while the game
// sleeps between frames.
void EvictCaches() {
  static char* junk = new char[32 << 20];
  for (size_t i = 0; i < (32u << 20); i += 64) junk[i] = static_cast<char>(junk[i] + 1);
  benchmark::ClobberMemory();
}

// The screen filled and its first frame composed from a forgotten terminal:
// where every measured frame starts from.
void ShowFirstFrame(Cells& cells, FrameComposer& composer, std::string& out) {
  FillScreen(cells);
  ComposerForget(composer);
  out.reserve(8192);
  ComposeFrame(composer, XtermLike(), cells, false, 0, 0, out);
}

void Run(benchmark::State& state, void (*change)(Cells&, int), bool cold) {
  static Cells cells;
  FrameComposer composer;
  std::string out;
  ShowFirstFrame(cells, composer, out);
  int n = 0;
  size_t bytes = 0;
  for (auto _ : state) {
    if (cold) {
      state.PauseTiming();
      EvictCaches();
      state.ResumeTiming();
    }
    change(cells, ++n);
    out.clear();
    ComposeFrame(composer, XtermLike(), cells, false, 0, 0, out);
    bytes += out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes"] = benchmark::Counter(static_cast<double>(bytes) / static_cast<double>(n));
}

// A whole screen to a forgotten terminal, as the title goes out at start-up
// (and after an erase): every cell written.
void ComposeWholeFrame(benchmark::State& state) {
  static Cells cells;
  FillScreen(cells);
  FrameComposer composer;
  std::string out;
  out.reserve(8192);
  for (auto _ : state) {
    ComposerForget(composer);
    out.clear();
    ComposeFrame(composer, XtermLike(), cells, false, 0, 0, out);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes"] = benchmark::Counter(static_cast<double>(out.size()));
}

void ComposeHitFrame(benchmark::State& state) { Run(state, Hit, false); }
void ComposeTickFrame(benchmark::State& state) { Run(state, Tick, false); }
void ComposeHitFrameColdCaches(benchmark::State& state) { Run(state, Hit, true); }
void ComposeTickFrameColdCaches(benchmark::State& state) { Run(state, Tick, true); }

BENCHMARK(ComposeWholeFrame);
BENCHMARK(ComposeHitFrame);
BENCHMARK(ComposeTickFrame);
BENCHMARK(ComposeHitFrameColdCaches)->Iterations(2000);
BENCHMARK(ComposeTickFrameColdCaches)->Iterations(2000);

}  // namespace
