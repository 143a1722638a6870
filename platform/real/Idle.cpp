// Idle() on the real machine: show the frame, then sleep in the terminal's
// input wait until a key, the next tick or the next second.

#include "platform/Idle.h"

#define NCURSES_WIDECHAR 1
#include <curses.h>
#include <time.h>

#include "platform/Clock.h"
#include "platform/Presenter.h"
#include "platform/Process.h"
#include "platform/real/Terminal.h"

// Keys read in one pass beyond the first (a paste fills the queue at once).
static constexpr int MaxKeysPerPass = 64;
// Input waits in a row that end with nothing long before their time: the
// terminal has gone (a closed terminal answers at once, forever).
static constexpr int GoneAfterEarlyReturns = 20;
static constexpr int ExitCodeTerminalGone = 128 + 1;  // as if hung up (SIGHUP)

static int EarlyReturns = 0;

// Monotonic time in microseconds, to tell an early return of a wait.
static int64_t MonotonicMicros() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int64_t>(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

// Until the sooner of the next tick and the next second, in whole
// milliseconds rounded up (at least 1), so the boundary has passed on waking.
static int MillisToNextEvent() {
  int64_t micros = ClockMicrosToNextTick();
  int64_t toSecond = ClockMicrosToNextSecond();
  if (toSecond < micros) micros = toSecond;
  int64_t millis = (micros + 999) / 1000;
  return millis < 1 ? 1 : static_cast<int>(millis);
}

// Ends the program when a signal asked for it: 128 + its number.
static void ExitOnSignal() {
  int signal = ProcessPendingSignal();
  if (signal != 0) ProcessExit(128 + signal);
}

// Queues what else is already waiting, without waiting.
static void ReadWaitingKeys() {
  wtimeout(stdscr, 0);
  for (int i = 0; i < MaxKeysPerPass; ++i) {
    wint_t character = 0;
    int result = wget_wch(stdscr, &character);
    if (result == ERR) return;
    KeyboardBridgeDecode(result, static_cast<uint32_t>(character));
  }
}

// Waits in the terminal's input for up to `millis`.
static void WaitForKey(int millis) {
  wtimeout(stdscr, millis);
  int64_t start = MonotonicMicros();
  wint_t character = 0;
  int result = wget_wch(stdscr, &character);
  if (result == ERR) {
    ExitOnSignal();  // a signal cuts the wait short, too
    bool early = (MonotonicMicros() - start) * 2 < static_cast<int64_t>(millis) * 1000;
    EarlyReturns = early ? EarlyReturns + 1 : 0;
    if (EarlyReturns >= GoneAfterEarlyReturns) ProcessExit(ExitCodeTerminalGone);
    return;
  }
  EarlyReturns = 0;
  KeyboardBridgeDecode(result, static_cast<uint32_t>(character));
  ReadWaitingKeys();
}

// Signals are looked at before and after the wait, so one that arrives
// during a frame ends the program without a further wait.
void Idle() {
  ExitOnSignal();
  if (ProcessTakeContinued()) PresenterResume();
  PresenterShowFrame();
  int millis = MillisToNextEvent();
  if (PresenterIsOpen()) {
    WaitForKey(millis);
  } else {
    timespec pause{millis / 1000, (millis % 1000) * 1000000L};
    nanosleep(&pause, nullptr);
  }
  ExitOnSignal();
}
