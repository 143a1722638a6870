#pragma once
// The PC speaker: a tone generator (1193180 / divisor Hz square wave) and the
// speaker gate.  A change of pitch or gate is heard at once.  Real bridge:
// the tone player keydash-tone, a process of its own on ALSA, told every
// change through a socket (silent when there is no audio device).  Virtual
// twin: a log of changes.

#include <cstdint>

constexpr uint32_t ToneClockHz = 1193180;

// Start the tone player, only when sound is on; returns at once (the player
// opens the device on its own), and a missing device or player means
// silence, told as the "no sound" notice once the terminal is handed back.
void ToneStart();
// End the tone player, waiting at most half a second for it to close the
// device (called on every way out; safe to call twice).
void ToneStop();
// Timer channel 2 divisor (port 0x42/0x43).  Does not switch the gate.
void ToneSetDivisor(uint16_t divisor);
// Speaker gate and data enable (bits 0 and 1 of port 0x61).
void ToneSetGate(bool on);
