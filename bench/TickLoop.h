#pragma once
// The floor of an idle game: a loop that does the least a running game with
// no key must do, at the same moments as the game and with the same bytes.

// Wakes at every tick of the PC's timer (65536/1193180 s, on the game's own
// boundaries of CLOCK_MONOTONIC) and at every change of the second of the
// time of day; at a tick it writes the changed digits of the elapsed time as
// the game's frame does (a few backspaces and digits, or an address and
// digits after a second's frame), at a change of the second a block of the
// size of the game's frame of the seconds left.  Between the wakes it waits
// in ppoll for a key and throws keys away.  Runs until its terminal closes.
[[noreturn]] void RunTickLoop();
