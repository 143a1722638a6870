// Idle() in virtual time: no sleep, a jump to the next event.

#include "platform/Idle.h"

#include <algorithm>

#include "platform/Clock.h"
#include "platform/virtual/Virtual.h"
#include "platform/virtual/VirtualMachine.h"

// Jumps to the next event: a scheduled action, a tick boundary or a change
// of the second, whichever comes first.
void Idle() {
  VirtualCountIdle();
  int64_t next = VirtualNextEventAt(VirtualNow() + std::min(ClockMicrosToNextTick(), ClockMicrosToNextSecond()));
  VirtualAdvanceTo(next);
  VirtualRunDueEvents();
  VirtualRunPlayer();
  VirtualCheckPatience();
}
