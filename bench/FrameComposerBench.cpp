// The frame composer on the frames a game sends most: the answer to a hit
// (the status bar's count, three rows of the score's big digits, the typed
// key and the marker, a point of the speed graph) and the tick's elapsed
// time, on an xterm-like terminal with a full game-like screen.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/terminal/FrameComposer.h"

namespace {

const int Ansi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

void Set(TerminalString& string, const char* format, int a = 0, int b = 0) {
  char text[64];
  snprintf(text, sizeof text, format, a, b);
  SetTerminalString(string, text);
}

const TerminalCapabilities& Xterm() {
  static TerminalCapabilities caps = [] {
    TerminalCapabilities c;
    memset(&c, 0, sizeof c);
    c.height = 25;
    c.width = 80;
    c.colour = c.autoMargins = c.eatsNewline = c.movesInAttributes = true;
    Set(c.reset, "\033(B\033[m");
    Set(c.bold, "\033[1m");
    Set(c.blink, "\033[5m");
    Set(c.reverse, "\033[7m");
    Set(c.hideCursor, "\033[?25l");
    Set(c.showCursor, "\033[?12l\033[?25h");
    for (int colour = 0; colour < 8; ++colour) {
      Set(c.foreground[colour], "\033[3%dm", Ansi[colour]);
      Set(c.background[colour], "\033[4%dm", Ansi[colour]);
    }
    Set(c.carriageReturn, "\r");
    Set(c.left1, "\b");
    Set(c.right1, "\033[C");
    Set(c.up1, "\033[A");
    for (int row = 0; row < VideoRows; ++row) {
      Set(c.row[row], "\033[%dd", row + 1);
      if (row > 0) Set(c.up[row], "\033[%dA", row);
      if (row > 0) Set(c.down[row], "\033[%dB", row);
      for (int column = 0; column < VideoColumns; ++column) Set(c.address[row][column], "\033[%d;%dH", row + 1, column + 1);
    }
    for (int column = 0; column < VideoColumns; ++column) {
      Set(c.column[column], "\033[%dG", column + 1);
      if (column > 0) Set(c.left[column], "\033[%dD", column);
      if (column > 0) Set(c.right[column], "\033[%dC", column);
    }
    return c;
  }();
  return caps;
}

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

void Run(benchmark::State& state, void (*change)(Cells&, int), bool cold) {
  static Cells cells;
  FillScreen(cells);
  FrameComposer composer;
  ComposerForget(composer);
  std::string out;
  out.reserve(8192);
  ComposeFrame(composer, Xterm(), cells, false, 0, 0, out);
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
    ComposeFrame(composer, Xterm(), cells, false, 0, 0, out);
    bytes += out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes"] = benchmark::Counter(static_cast<double>(bytes) / static_cast<double>(n));
}

void ComposeHitFrame(benchmark::State& state) { Run(state, Hit, false); }
void ComposeTickFrame(benchmark::State& state) { Run(state, Tick, false); }
void ComposeHitFrameColdCaches(benchmark::State& state) { Run(state, Hit, true); }
void ComposeTickFrameColdCaches(benchmark::State& state) { Run(state, Tick, true); }

BENCHMARK(ComposeHitFrame);
BENCHMARK(ComposeTickFrame);
BENCHMARK(ComposeHitFrameColdCaches)->Iterations(2000);
BENCHMARK(ComposeTickFrameColdCaches)->Iterations(2000);

}  // namespace
