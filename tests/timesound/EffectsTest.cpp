// The game's sounds from the virtual speaker log: the seven tunes, the five
// effects, the fanfare bands and the sound switch.

#include "timesound/Effects.h"

#include <ostream>
#include <string>

#include "platform/Keyboard.h"
#include "tests/timesound/SpeakerLogInTicks.h"

namespace {

struct TuneCase {
  const char* name;
  const std::string_view* text;
  const char* written;  // the tune as the game's design writes it down
  int notes;
  int ticks;
  std::function<void()> play;  // the operation of the game that sounds it
};

void PrintTo(const TuneCase& c, std::ostream* out) { *out << c.name; }

class TuneTable : public SpeakerLogTest, public testing::WithParamInterface<TuneCase> {};

TEST_P(TuneTable, PlaysItsNotesForItsTicks) {
  const TuneCase& tune = GetParam();
  std::string_view text = *tune.text;
  EXPECT_EQ(text, tune.written);
  EXPECT_EQ(text.size() % 2, 0u);
  EXPECT_EQ(int(text.size() / 2), tune.notes);
  EXPECT_EQ(text.substr(0, 2), "_1") << "a one-step rest first, so the short first step is silent";
  RunSound(tune.play);
  std::vector<Sounded> log = LogInTicks();
  EXPECT_EQ(log, ExpectedTuneLog(text));
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back().boundary, tune.ticks);
  EXPECT_FALSE(log.back().gate);
  EXPECT_EQ(end, VirtualSpeakerLog().back().micros);
  EXPECT_NEAR(double(end - start), (tune.ticks - 1) * TickMicros + (firstBoundary - start), 2.0);
}

INSTANTIATE_TEST_SUITE_P(
    SevenTunes, TuneTable,
    testing::Values(
        TuneCase{"OpeningTune", &OpeningTune, "_1C1G1c2_2c1_1e1_1c1_1e1_1g9", 14, 24,
                 [] { PlayOpeningTune(true); }},
        TuneCase{"Fanfare400", &Fanfare400,
                 "_1C1G1c2_2c1_1e1_1c1_1g1_1n3_1C1G1c2_2c1_1e1_1c1_1g1_1n3_1C1G1c2_2c1_1e1_1c1_1g1_1n4b1_1a4g1_1k5_"
                 "1n6_2b7_3c1e2g3n9",
                 57, 102, [] { PlayRankFanfare(true, 400); }},
        TuneCase{"Fanfare370", &Fanfare370,
                 "_1a1_1a1_1a1_1a1_1g1_3n1_3a1_3g1_3a1_3a1_1a1_1a1_1a1_1a1_1a1_1g1_3n1_3a2_2g2_2a3", 40, 60,
                 [] { PlayRankFanfare(true, 370); }},
        TuneCase{"Fanfare340", &Fanfare340, "_1A3L3A3B3c3B3c3d3e6g6b6a1b1a2g3a9", 17, 59,
                 [] { PlayRankFanfare(true, 340); }},
        TuneCase{"Fanfare310", &Fanfare310, "_1e6d3e3f6A6B4c1B1c1B2A2B3c9", 14, 48,
                 [] { PlayRankFanfare(true, 310); }},
        TuneCase{"Fanfare280", &Fanfare280, "_1G6e6d6e1f1e2d2c3_3B3_4c9", 13, 47,
                 [] { PlayRankFanfare(true, 280); }},
        TuneCase{"Fanfare250", &Fanfare250, "_1u1g3s1f3a1A7s1f3r1e3l1L7g1G8r1e9", 17, 52,
                 [] { PlayRankFanfare(true, 250); }}),
    [](const testing::TestParamInfo<TuneCase>& info) { return std::string(info.param.name); });

using EffectsTest = SpeakerLogTest;

// The pitches the speaker was switched on at, in order.
std::vector<uint16_t> SoundedPitches() {
  std::vector<uint16_t> pitches;
  const std::vector<SpeakerEvent>& log = VirtualSpeakerLog();
  for (size_t i = 0; i < log.size(); ++i) {
    if (log[i].gate && (i == 0 || !log[i - 1].gate)) pitches.push_back(log[i].divisor);
  }
  return pitches;
}

TEST_F(EffectsTest, OpeningTuneIsTheFigureOfOctavesFourAndFive) {
  RunSound([] { PlayOpeningTune(true); });
  // C4 G4 C5, C5 E5 C5 E5 G5.
  EXPECT_EQ(SoundedPitches(), (std::vector<uint16_t>{4561, 3044, 2280, 2280, 1810, 2280, 1810, 1522}));
}

struct EffectCase {
  const char* name;
  void (*effect)(bool);
  std::vector<Sounded> log;
};

void PrintTo(const EffectCase& c, std::ostream* out) { *out << c.name; }

class EffectShapes : public SpeakerLogTest, public testing::WithParamInterface<EffectCase> {};

TEST_P(EffectShapes, SoundsItsPitchesForItsTicksAndEndsSilent) {
  std::string typed = "ab";
  RunSound([&] {
    VirtualTypeSlowly(typed, 1000, 10000);
    GetParam().effect(true);
  });
  EXPECT_EQ(LogInTicks(), GetParam().log);
  EXPECT_EQ(BoundaryAt(end), GetParam().log.back().boundary);
  EXPECT_EQ(KeyboardWaiting(), 2) << "keys typed meanwhile stay queued";
}

std::vector<Sounded> EndWarbleLog() {
  std::vector<Sounded> log;
  for (int i = 0; i < 4; ++i) {
    log.push_back({2 * i, 1024, i > 0});
    log.push_back({2 * i, 1024, true});
    log.push_back({2 * i + 1, 2048, true});
  }
  log.push_back({8, 2048, false});
  return log;
}

std::vector<Sounded> RecordWarbleLog() {
  std::vector<Sounded> log;
  for (int i = 0; i < 4; ++i) {
    int b = 5 * i;
    log.insert(log.end(), {{b, 1024, false}, {b, 1024, true}, {b + 1, 2048, true}, {b + 2, 1024, true},
                           {b + 3, 1024, false}});
  }
  log.push_back({20, 1024, false});
  return log;
}

INSTANTIATE_TEST_SUITE_P(
    FiveEffects, EffectShapes,
    testing::Values(
        EffectCase{"CountdownBeep", CountdownBeep, {{0, 2048, false}, {0, 2048, true}, {2, 2048, false}}},
        EffectCase{"GoBeep", GoBeep, {{0, 1024, false}, {0, 1024, true}, {8, 1024, false}}},
        EffectCase{"MissBeep", MissBeep, {{0, 1024, false}, {0, 1024, true}, {2, 1024, false}}},
        EffectCase{"EndWarble", EndWarble, EndWarbleLog()},
        EffectCase{"RecordWarble", RecordWarble, RecordWarbleLog()}),
    [](const testing::TestParamInfo<EffectCase>& info) { return std::string(info.param.name); });

TEST_F(EffectsTest, WithTheSoundSwitchOffNothingTouchesTheSpeakerOrWaits) {
  VirtualType("k");
  int64_t idlesBefore = 0, idlesAfter = 0;
  RunSound([&] {
    idlesBefore = VirtualIdleCount();
    CountdownBeep(false);
    GoBeep(false);
    MissBeep(false);
    EndWarble(false);
    RecordWarble(false);
    PlayOpeningTune(false);
    for (int16_t score : {int16_t(250), int16_t(400), int16_t(32767)}) PlayRankFanfare(false, score);
    idlesAfter = VirtualIdleCount();
  });
  EXPECT_TRUE(VirtualSpeakerLog().empty());
  EXPECT_EQ(end, start);
  EXPECT_EQ(idlesAfter, idlesBefore);
  EXPECT_EQ(KeyboardWaiting(), 1) << "no tune player polled the keyboard";
}

struct BandCase {
  int16_t score;
  const std::string_view* tune;  // null: no fanfare
};
void PrintTo(const BandCase& band, std::ostream* out) { *out << "score " << band.score; }


class FanfareBands : public SpeakerLogTest, public testing::WithParamInterface<BandCase> {};

TEST_P(FanfareBands, ScorePlaysTheFanfareOfItsBand) {
  RunSound([] { PlayRankFanfare(true, GetParam().score); });
  if (GetParam().tune == nullptr) {
    EXPECT_TRUE(VirtualSpeakerLog().empty());
    EXPECT_EQ(end, start);
  } else {
    EXPECT_EQ(LogInTicks(), ExpectedTuneLog(*GetParam().tune));
  }
}

INSTANTIATE_TEST_SUITE_P(Edges, FanfareBands,
                         testing::Values(BandCase{249, nullptr}, BandCase{250, &Fanfare250},
                                         BandCase{279, &Fanfare250}, BandCase{309, &Fanfare280},
                                         BandCase{339, &Fanfare310}, BandCase{369, &Fanfare340},
                                         BandCase{399, &Fanfare370}, BandCase{400, &Fanfare400},
                                         BandCase{32767, &Fanfare400}, BandCase{0, nullptr},
                                         BandCase{-1, nullptr}, BandCase{-32768, nullptr}));

TEST_F(EffectsTest, EscapeEndsAFanfareAtOnce) {
  int64_t escapeAt = 0;
  RunSound([&] {
    escapeAt = start + 1000000;
    VirtualAt(escapeAt, [] { VirtualTypeKey(27); });
    PlayRankFanfare(true, 400);
  });
  EXPECT_EQ(end, escapeAt);
  EXPECT_FALSE(VirtualSpeakerLog().back().gate);
  EXPECT_EQ(VirtualSpeakerLog().back().micros, escapeAt);
  EXPECT_EQ(KeyboardWaiting(), 0);
}

}  // namespace
