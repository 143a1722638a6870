#include "platform/Keyboard.h"

#include "platform/Idle.h"

// The type-ahead queue: a ring of codes.  The PC's buffer held 15 keys; a
// terminal can paste far more at once, so this one is larger, and a key
// that finds it full is dropped as the PC dropped it (with no beep).
static constexpr int QueueCapacity = 256;
static uint8_t Queue[QueueCapacity];
static int QueueHead = 0;   // index of the next code to take
static int QueueCount = 0;  // codes waiting

int KeyboardWaiting() { return QueueCount; }

uint8_t KeyboardTake() {
  if (QueueCount == 0) return 0;
  uint8_t code = Queue[QueueHead];
  QueueHead = (QueueHead + 1) % QueueCapacity;
  --QueueCount;
  return code;
}

// A key that arrived during the idle is handed over at once, as a busy poll
// would have found it, so the game judges it in the pass whose wait it ended.
uint8_t KeyboardPoll() {
  if (QueueCount == 0) Idle();
  return KeyboardTake();
}

void KeyboardQueue(uint8_t code) {
  if (QueueCount == QueueCapacity) return;
  Queue[(QueueHead + QueueCount) % QueueCapacity] = code;
  ++QueueCount;
}

void KeyboardFlush() {
  KeyboardFlushBridge();
  QueueHead = 0;
  QueueCount = 0;
}
