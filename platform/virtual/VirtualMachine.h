#pragma once
// Internals shared by the virtual twins, one file per bridge as in real/
// (not for the tests: see platform/virtual/Virtual.h).

#include <cstdint>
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

// The machine's side of Idle() (Idle.cpp): count the call, the earliest of
// `limit` and the next scheduled event (never before now), run the events
// that are due, the player, and fail a run that waited past its patience.
void VirtualCountIdle();
int64_t VirtualNextEventAt(int64_t limit);
void VirtualRunDueEvents();
void VirtualRunPlayer();
void VirtualCheckPatience();

// Each twin back to its state after a reset (VirtualReset calls them).
void VirtualClockReset();
void VirtualPresenterReset();
void VirtualToneReset();
void VirtualProcessReset();
void VirtualDiskReset();
// Virtual time jumps forward to `micros` (Clock.cpp).
void VirtualAdvanceTo(int64_t micros);
