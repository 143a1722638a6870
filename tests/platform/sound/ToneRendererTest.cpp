// The rendered square wave: its pitch, how fast the gate acts, the click of
// a note of duration 0, phase continuity across a change of pitch.

#include "platform/sound/ToneRenderer.h"

#include <ostream>
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

constexpr int Period = 240;  // 5 ms, as the writer thread renders

// Render `seconds` of output in writer-sized periods with a fixed state.
std::vector<int16_t> Render(ToneRenderState& state, uint16_t divisor, bool gate,
                            uint32_t gateOnEvents, int samples, uint16_t gateOnDivisor = 0) {
  if (gateOnDivisor == 0) gateOnDivisor = divisor;
  std::vector<int16_t> out(samples);
  for (int at = 0; at < samples; at += Period) {
    int n = samples - at < Period ? samples - at : Period;
    RenderSquareWave(state, divisor, gate, gateOnEvents, gateOnDivisor, out.data() + at, n);
  }
  return out;
}

// Times (in samples, interpolated) where the wave crosses zero upwards.
std::vector<double> RisingCrossings(const std::vector<int16_t>& wave) {
  std::vector<double> times;
  for (size_t i = 1; i < wave.size(); ++i) {
    if (wave[i - 1] < 0 && wave[i] >= 0) {
      double fraction = double(-wave[i - 1]) / (wave[i] - wave[i - 1]);
      times.push_back(double(i - 1) + fraction);
    }
  }
  return times;
}

// Frequency from the spacing of the first and last rising crossings.
double MeasuredHz(const std::vector<int16_t>& wave) {
  std::vector<double> times = RisingCrossings(wave);
  if (times.size() < 2) return 0.0;
  return (times.size() - 1) * double(ToneSampleRate) / (times.back() - times.front());
}

int CountNonZero(const std::vector<int16_t>& wave, int from, int to) {
  int n = 0;
  for (int i = from; i < to; ++i) n += wave[i] != 0;
  return n;
}

struct PitchCase {
  uint16_t divisor;
  double hz;
};
void PrintTo(const PitchCase& pitch, std::ostream* out) { *out << "divisor " << pitch.divisor; }


class ToneRendererPitch : public testing::TestWithParam<PitchCase> {};

TEST_P(ToneRendererPitch, OneSecondHasTheDivisorsFrequency) {
  ToneRenderState state;
  std::vector<int16_t> wave = Render(state, GetParam().divisor, true, 1, ToneSampleRate);
  EXPECT_NEAR(MeasuredHz(wave), GetParam().hz, 0.5);
  // A square wave: as many rising edges as periods in the second.
  EXPECT_NEAR(double(RisingCrossings(wave).size()), GetParam().hz, 1.0);
}

INSTANTIATE_TEST_SUITE_P(Divisors, ToneRendererPitch,
                         testing::Values(PitchCase{2712, 440.0}, PitchCase{1024, 1165.2},
                                         PitchCase{2048, 582.6}, PitchCase{570, 2093.3},
                                         PitchCase{9121, 130.8}));

TEST(ToneRenderer, WaveIsSquareAtAModestVolume) {
  ToneRenderState state;
  std::vector<int16_t> wave = Render(state, 2712, true, 1, ToneSampleRate);
  int high = 0, low = 0, peak = 0;
  for (int16_t s : wave) {
    high += s > ToneAmplitude * 9 / 10;
    low += s < -ToneAmplitude * 9 / 10;
    peak = std::max(peak, std::abs(int(s)));
  }
  EXPECT_LE(peak, ToneAmplitude * 11 / 10);
  EXPECT_LT(peak, 32767 / 4);
  // Flat tops and bottoms, each about half of the time.
  EXPECT_NEAR(high, ToneSampleRate / 2, ToneSampleRate / 20);
  EXPECT_NEAR(low, ToneSampleRate / 2, ToneSampleRate / 20);
}

TEST(ToneRenderer, GateChangeActsWithinOnePeriod) {
  ToneRenderState state;
  std::vector<int16_t> on = Render(state, 1024, true, 1, Period);
  EXPECT_GT(CountNonZero(on, 0, 4), 0) << "sound starts in the first samples";
  std::vector<int16_t> off = Render(state, 1024, false, 1, Period);
  EXPECT_EQ(CountNonZero(off, 0, Period), 0) << "gate off: the whole next period is silent";
  std::vector<int16_t> again = Render(state, 1024, true, 2, Period);
  EXPECT_GT(CountNonZero(again, 0, 4), 0);
  EXPECT_GT(CountNonZero(again, Period - 10, Period), 0) << "and it keeps sounding";
}

TEST(ToneRenderer, GateOffWithNoGateOnStaysSilent) {
  ToneRenderState state;
  std::vector<int16_t> wave = Render(state, 1024, false, 0, 10 * Period);
  EXPECT_EQ(CountNonZero(wave, 0, 10 * Period), 0);
}

TEST(ToneRenderer, GateOnSwitchedOffAtOnceStillClicksForAboutOneMillisecond) {
  ToneRenderState state;
  // The gate went on and off again between two renders: the count moved on.
  std::vector<int16_t> wave = Render(state, 1024, false, 1, 4 * Period);
  int last = -1;
  for (int i = 0; i < int(wave.size()); ++i) {
    if (wave[i] != 0) last = i;
  }
  ASSERT_GE(last, 0) << "no click at all";
  EXPECT_GE(last + 1, ToneSampleRate / 1000 * 8 / 10);
  EXPECT_LE(last + 1, ToneSampleRate / 1000 * 12 / 10);
  // One click per gate-on: the same count again renders silence.
  std::vector<int16_t> after = Render(state, 1024, false, 1, Period);
  EXPECT_EQ(CountNonZero(after, 0, Period), 0);
}

TEST(ToneRenderer, ClickSoundsTheDivisorOfItsGateOn) {
  ToneRenderState state;
  // A note of duration 0 (C5) followed at once by a rest: by the time the
  // writer looks, the generator holds the rest's divisor 1.
  std::vector<int16_t> wave = Render(state, 1, false, 1, Period, 2280);
  int sounded = CountNonZero(wave, 0, Period);
  EXPECT_GE(sounded, ToneClickSamples - 4);
  EXPECT_LE(sounded, ToneClickSamples);
}

TEST(ToneRenderer, ClickSpanningTwoPeriodsIsCompleted) {
  ToneRenderState state;
  std::vector<int16_t> first(20), second(Period);
  RenderSquareWave(state, 1024, false, 1, 1024, first.data(), 20);
  RenderSquareWave(state, 1024, false, 1, 1024, second.data(), Period);
  int inSecond = CountNonZero(second, 0, Period);
  EXPECT_GE(20 + inSecond, ToneClickSamples - 4);
  EXPECT_LE(inSecond, ToneClickSamples - 20);
}

TEST(ToneRenderer, PitchChangeKeepsThePhase) {
  ToneRenderState state;
  std::vector<int16_t> low(Period), high(Period);
  RenderSquareWave(state, 2048, true, 1, 2048, low.data(), 100);
  uint32_t phaseBefore = state.phase;
  RenderSquareWave(state, 1024, true, 1, 1024, high.data(), 1);
  // The new pitch continues from where the old one was, with no restart.
  EXPECT_GT(state.phase, phaseBefore);
  EXPECT_NE(high[0], 0);
  EXPECT_EQ(high[0] > 0, phaseBefore < 0x80000000u);
}

TEST(ToneRenderer, NewGateOnRestartsTheWave) {
  ToneRenderState state;
  std::vector<int16_t> wave(Period);
  RenderSquareWave(state, 2048, true, 1, 2048, wave.data(), 100);
  ASSERT_NE(state.phase, 0u);
  // Off and on again between two renders (two equal notes in a row).
  RenderSquareWave(state, 2048, true, 2, 2048, wave.data(), 1);
  ToneRenderState fresh;
  std::vector<int16_t> reference(1);
  RenderSquareWave(fresh, 2048, true, 1, 2048, reference.data(), 1);
  EXPECT_EQ(state.phase, fresh.phase);
  EXPECT_EQ(wave[0], reference[0]);
}

TEST(ToneRenderer, InaudibleDivisorsAreSilentAndZeroIsTheLowest) {
  ToneRenderState state;
  // Divisor 1 (the rest's) would be 1.19 MHz: nothing to hear.
  std::vector<int16_t> rest = Render(state, 1, true, 1, Period);
  EXPECT_EQ(CountNonZero(rest, 0, Period), 0);
  // Divisor 0 counts as 65536: 18.2 Hz.
  ToneRenderState low;
  std::vector<int16_t> wave = Render(low, 0, true, 1, ToneSampleRate);
  EXPECT_NEAR(MeasuredHz(wave), 18.2, 0.1);
}

}  // namespace
