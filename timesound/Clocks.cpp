#include "timesound/Clocks.h"

#include "platform/Clock.h"
#include "platform/Idle.h"

uint16_t StepTick = 0;
uint16_t LastTick = 0;
uint16_t TickWraps = 0;

uint16_t ReadTicks() { return ClockReadTicks(); }

void ResetTickStep() {
  uint16_t t = ReadTicks();
  StepTick = t;
  LastTick = t;
  TickWraps = 0;
}

// Counts a fall of the reading as a wrap, so a step that spans the wrap (or
// the midnight restart) still ends; several ticks between calls are one step.
bool TickStepDue(uint16_t n) {
  uint16_t now = ReadTicks();
  if (now < LastTick) ++TickWraps;
  LastTick = now;
  int32_t elapsed = static_cast<int32_t>(TickWraps) * 65536 + now - StepTick;
  if (elapsed >= static_cast<int32_t>(n)) {
    StepTick = now;
    TickWraps = 0;
    return true;
  }
  return false;
}

// Waits for the n-th tick boundary after the call.  One fall of the reading
// is allowed for: across the wrap the wait is measured right, and at the
// midnight restart it ends at once.
void DelayTicks(uint16_t n) {
  int32_t start = ReadTicks();
  bool adjusted = false;
  for (;;) {
    int32_t now = ReadTicks();
    if (now < start && !adjusted) {
      start -= 65536;
      adjusted = true;
    }
    if (now >= start + static_cast<int32_t>(n)) return;
    Idle();
  }
}

int32_t SecondsOfDay() {
  ClockTime t = ClockTimeOfDay();
  return (t.hours * 60 + t.minutes) * 60 + t.seconds;
}

void WaitNextSecond() {
  int32_t s0 = SecondsOfDay();
  while (SecondsOfDay() == s0) Idle();
}

String10 DateStamp() {
  ClockDate d = ClockToday();
  return String10(IntText(d.year, 4) + "-" + IntText(d.month, 2) + "-" + IntText(d.day, 2));
}

ShortString<8> TimeStamp() {
  ClockTime t = ClockTimeOfDay();
  return ShortString<8>(IntText(t.hours, 2) + ":" + IntText(t.minutes, 2) + ":" + IntText(t.seconds, 2));
}
