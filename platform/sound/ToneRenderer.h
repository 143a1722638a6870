#pragma once
// The square wave of the tone generator as audio samples, rendered from the
// divisor and the gate.  Used by the tone player (toneplayer/), one output
// period at a time; it neither allocates nor locks.

#include <cstdint>

constexpr int ToneSampleRate = 48000;   // samples a second, mono
constexpr int16_t ToneAmplitude = 4000; // peak of the wave, a modest volume
constexpr int ToneClickSamples = 48;    // 1 ms: the least a gate-on sounds
constexpr uint32_t ToneHighestHz = 20000; // higher tones are inaudible: silence

// What the renderer carries from one period to the next.
struct ToneRenderState {
  uint32_t phase = 0;             // position in the wave's period, 2^32 = one period
  uint32_t gateOnEventsSeen = 0;  // the gate-on count at the last render
  int clickSamplesLeft = 0;       // samples still owed to a short gate-on
  bool sounding = false;          // the last sample rendered was part of the wave
};

// Render `count` samples of 1193180 / divisor Hz (divisor 0 counts as 65536)
// into `samples`: the wave while the gate is on, silence while it is off.
// `gateOnEvents` is the generator's count of gate-ons: when it has changed
// since the last call the wave restarts, as the timer does when its gate
// opens, and sounds for at least ToneClickSamples even if the gate is off
// again by now (a note of duration 0 is a click), at `gateOnDivisor`, the
// divisor the last gate-on sounded (the current one may be the next note's
// by now).  A change of divisor keeps the phase, so a change of pitch has no
// gap.
void RenderSquareWave(ToneRenderState& state, uint16_t divisor, bool gate, uint32_t gateOnEvents,
                      uint16_t gateOnDivisor, int16_t* samples, int count);
