// The tick loop: pty_bench's floor for the idle game (see TickLoop.h).

#include "TickLoop.h"

#include <poll.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int64_t TimerHz = 1193180;
constexpr int64_t TicksDivisor = 65536;
constexpr int64_t NanosPerSecond = 1000000000;

// The frame of a change of the seconds left: as large as the game's on
// average (it redraws the cells of the big digits that change; 57 bytes
// from 0 to 9, fewer for most seconds), 32 bytes.
constexpr char SecondFrame[] = "\033[4;25H\033[32m   \033[5d#\033[6;32H#\033[7d";

int64_t Now(clockid_t clock) {
  timespec now{};
  clock_gettime(clock, &now);
  return int64_t(now.tv_sec) * NanosPerSecond + now.tv_nsec;
}

// The tick count as the game reads it: periods of the timer's input clock
// since boot, 65536 to a tick.
int64_t TickNow() {
  int64_t now = Now(CLOCK_MONOTONIC);
  int64_t periods = now / NanosPerSecond * TimerHz + now % NanosPerSecond * TimerHz / NanosPerSecond;
  return periods / TicksDivisor;
}

// CLOCK_MONOTONIC when tick `tick` begins (rounded up).
int64_t TickStartNs(int64_t tick) {
  int64_t periods = tick * TicksDivisor;
  return periods / TimerHz * NanosPerSecond + (periods % TimerHz * NanosPerSecond + TimerHz - 1) / TimerHz;
}

void Write(const char* bytes, size_t length) {
  if (write(1, bytes, length) < 0) std::_Exit(1);
}

// The elapsed time's digits that changed, as the game's frame composer
// sends them: backspaces (an escape for four) back to the first changed
// digit, or an address and the colour after another frame moved the cursor.
void WriteElapsed(const char* text, char* shown, bool address) {
  int first = 0;
  while (!address && first < 5 && text[first] == shown[first]) ++first;
  if (first == 5) return;
  char frame[32];
  int length = 0;
  if (address) {
    length = std::snprintf(frame, sizeof frame, "\033[2;%dH\033[37m", 75 + first);
  } else if (5 - first <= 3) {
    for (int i = first; i < 5; ++i) frame[length++] = '\b';
  } else {
    length = std::snprintf(frame, sizeof frame, "\033[%dD", 5 - first);
  }
  std::memcpy(frame + length, text + first, size_t(5 - first));
  Write(frame, size_t(length + 5 - first));
  std::memcpy(shown, text, 5);
}

// The elapsed time of `ticks` as the game shows it (" 1.04", "12.36"), in
// integers: hundredths of a second, rounded.
void ElapsedText(int64_t ticks, char (&text)[6]) {
  int64_t hundredths = (ticks * TicksDivisor * 100 + TimerHz / 2) / TimerHz;
  int64_t seconds = hundredths / 100 % 100;
  text[0] = seconds >= 10 ? char('0' + seconds / 10) : ' ';
  text[1] = char('0' + seconds % 10);
  text[2] = '.';
  text[3] = char('0' + hundredths / 10 % 10);
  text[4] = char('0' + hundredths % 10);
  text[5] = '\0';
}

}  // namespace

void RunTickLoop() {
  const int64_t startTick = TickNow();
  int64_t shownTick = startTick;
  int64_t shownSecond = Now(CLOCK_REALTIME) / NanosPerSecond;
  char shown[6] = " 0.00";
  bool address = true;
  for (;;) {
    int64_t real = Now(CLOCK_REALTIME);
    int64_t toSecond = (shownSecond + 1) * NanosPerSecond - real;
    int64_t toTick = TickStartNs(shownTick + 1) - Now(CLOCK_MONOTONIC);
    int64_t left = toTick < toSecond ? toTick : toSecond;
    if (left > 0) {
      pollfd in{0, POLLIN, 0};
      timespec wait{time_t(left / NanosPerSecond), long(left % NanosPerSecond)};
      if (ppoll(&in, 1, &wait, nullptr) > 0) {
        char discard[64];
        if (read(0, discard, sizeof discard) <= 0) std::_Exit(0);
      }
    }
    int64_t tick = TickNow();
    if (tick != shownTick) {
      shownTick = tick;
      char text[6];
      ElapsedText(tick - startTick, text);
      WriteElapsed(text, shown, address);
      address = false;
    }
    int64_t second = Now(CLOCK_REALTIME) / NanosPerSecond;
    if (second != shownSecond) {
      shownSecond = second;
      Write(SecondFrame, sizeof SecondFrame - 1);
      address = true;
    }
  }
}
