// The tone generator's square wave as samples.  The edges are band-limited
// (a polynomial step correction), so high notes do not fold back into rough
// low tones at 48000 samples a second; the zero crossings stay on the edges.

#include "platform/sound/ToneRenderer.h"

#include "platform/Tone.h"

constexpr double PhaseUnit = 4294967296.0;  // 2^32: one period of the phase

// The correction of a unit step at phase t (0..1) of a wave whose phase
// advances by dt a sample: nonzero only within one sample of the step.
static double StepCorrection(double t, double dt) {
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1.0;
  }
  if (t > 1.0 - dt) {
    t = (t - 1.0) / dt;
    return t * t + t + t + 1.0;
  }
  return 0.0;
}

// One sample of the wave at `phase`, between -1 and 1: high in the first
// half of the period, low in the second.
static double WaveSample(uint32_t phase, uint32_t increment) {
  double t = phase / PhaseUnit;
  double dt = increment / PhaseUnit;
  double value = phase < 0x80000000u ? 1.0 : -1.0;
  if (dt >= 0.25) return value;  // steps too close together to smooth
  uint32_t halfAhead = phase + 0x80000000u;
  return value + StepCorrection(t, dt) - StepCorrection(halfAhead / PhaseUnit, dt);
}

// The phase advance per sample for a divisor, 0 when the tone is too high
// to hear (or to render at this sample rate).
static uint32_t PhaseIncrement(uint16_t divisor) {
  uint32_t counts = divisor == 0 ? 65536u : divisor;
  if (ToneClockHz / counts > ToneHighestHz) return 0;
  double hz = double(ToneClockHz) / counts;
  return uint32_t(hz / ToneSampleRate * PhaseUnit);
}

// Render the wave from the generator's state, period by period.
void RenderSquareWave(ToneRenderState& state, uint16_t divisor, bool gate, uint32_t gateOnEvents,
                      uint16_t gateOnDivisor, int16_t* samples, int count) {
  if (gateOnEvents != state.gateOnEventsSeen) {
    state.gateOnEventsSeen = gateOnEvents;
    state.clickSamplesLeft = ToneClickSamples;
    state.sounding = false;  // the timer restarts its count when the gate opens
  }
  uint32_t increment = PhaseIncrement(gate ? divisor : gateOnDivisor);
  for (int i = 0; i < count; ++i) {
    bool audible = (gate || state.clickSamplesLeft > 0) && increment != 0;
    if (state.clickSamplesLeft > 0) --state.clickSamplesLeft;
    if (!audible) {
      samples[i] = 0;
      state.sounding = false;
      continue;
    }
    if (!state.sounding) {
      state.phase = 0;
      state.sounding = true;
    }
    samples[i] = int16_t(ToneAmplitude * WaveSample(state.phase, increment));
    state.phase += increment;
  }
}
