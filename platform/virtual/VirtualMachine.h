#pragma once
// Internals shared by the virtual twins (not for the tests: see
// platform/virtual/Virtual.h).

#include <string>

// Thrown by ProcessExit in virtual time: the run ends, not the tests.
struct VirtualExitSignal {
  int code;
};
// Thrown when a run waits for an event that will never come.
struct VirtualStuckSignal {
  std::string message;
};

// Note that something happened for the run (a key, an event): resets the
// patience counter.
void VirtualNoteActivity();
