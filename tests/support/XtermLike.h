#pragma once
// An xterm-like terminal for the frame composer's tests and its benchmark:
// 80x25, colour, the strings xterm's terminal description gives (cursor
// addresses, row and column moves, looks, the eight ANSI colours).

#include "platform/terminal/FrameComposer.h"

// Sets every field of `caps`, whatever it held before.
void FillXtermLike(TerminalCapabilities& caps);
// The same, made once: for the benchmarks, which compose many frames.
const TerminalCapabilities& XtermLike();
