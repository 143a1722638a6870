// Idle() on the real machine: show the frame, then sleep in poll() on the
// terminal until a key, the next tick or the next second.

#include "platform/Idle.h"

#include <poll.h>
#include <time.h>
#include <unistd.h>

#include "platform/Clock.h"
#include "platform/Presenter.h"
#include "platform/Process.h"
#include "platform/real/MonotonicClock.h"
#include "platform/real/Terminal.h"

// Input waits in a row that end with nothing long before their time: the
// terminal has gone (a closed terminal answers at once, forever).
static constexpr int GoneAfterEarlyReturns = 20;
static constexpr int ExitCodeTerminalGone = 128 + 1;  // as if hung up (SIGHUP)

static int EarlyReturns = 0;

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

// Waits in the terminal's input for up to `millis` (less while the start of
// a key waits for its rest) and queues what came.
static void WaitForKey(int millis) {
  int escapeMillis = KeyboardBridgeMillisToEscape();
  if (escapeMillis >= 0 && escapeMillis < millis) millis = escapeMillis;
  int64_t start = MonotonicMicros();
  pollfd input{STDIN_FILENO, POLLIN, 0};
  int ready = poll(&input, 1, millis);
  bool read = ready > 0 && KeyboardBridgeRead();
  KeyboardBridgeEndEscapeDelay();
  bool resized = ResizeTake();
  if (resized) PresenterHandleResize();
  if (!read && !resized) {
    ExitOnSignal();  // a signal cuts the wait short, too
    // A wait that ran out is never early; the clock is read only otherwise.
    bool early = ready != 0 && (MonotonicMicros() - start) * 2 < static_cast<int64_t>(millis) * 1000;
    EarlyReturns = early ? EarlyReturns + 1 : 0;
    if (EarlyReturns >= GoneAfterEarlyReturns) ProcessExit(ExitCodeTerminalGone);
    return;
  }
  EarlyReturns = 0;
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
