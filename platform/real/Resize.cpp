// The window's resize, apart from the keys and the frames: the signal is
// only noted here, and Idle() has the presenter take the new size after its
// wait.

#include <signal.h>

#include "platform/real/Terminal.h"

static volatile sig_atomic_t ResizeSignalled = 0;

// A handler may touch nothing but a flag of this type.
static void NoteResize(int) { ResizeSignalled = 1; }

// The handler replaces ncurses' own, which would act only inside its key
// reading.
void ResizeWatch() {
  static bool watching = false;
  if (watching) return;
  watching = true;
  struct sigaction action {};
  action.sa_handler = NoteResize;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // the signal cuts the wait short
  sigaction(SIGWINCH, &action, nullptr);
}

bool ResizeTake() {
  if (ResizeSignalled == 0) return false;
  ResizeSignalled = 0;
  return true;
}
