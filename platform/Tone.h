#pragma once
// The PC speaker: a tone generator (1193180 / divisor Hz square wave) and the
// speaker gate.  A change of pitch or gate is heard at once.  Real bridge: an
// ALSA stream fed by a writer thread that renders the wave from atomics
// (silent when there is no audio device).  Virtual twin: a log of changes.

#include <cstdint>

constexpr uint32_t ToneClockHz = 1193180;

// Open the audio output, only when sound is on; returns at once (the device
// is opened in the background), and a missing device means silence.
void ToneStart();
// Close the audio output (called on every way out; safe to call twice).
void ToneStop();
// Timer channel 2 divisor (port 0x42/0x43).  Does not switch the gate.
void ToneSetDivisor(uint16_t divisor);
// Speaker gate and data enable (bits 0 and 1 of port 0x61).
void ToneSetGate(bool on);
