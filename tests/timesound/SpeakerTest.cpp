// The note table and the tune player, read from the virtual speaker log.

#include "timesound/Speaker.h"

#include <ostream>
#include <cmath>
#include <string>

#include "platform/Keyboard.h"
#include "tests/timesound/SpeakerLogInTicks.h"

namespace {

// The letters in semitone order from C3 to C7.
constexpr std::string_view ChromaticLetters = "NOPQRSTUVWXYCIDJEFKGLAMBcidjefkglambnopqrstuvwxyz";
constexpr int A4Index = 21;

TEST(NoteDivisor, FollowsEqualTemperamentFromC3ToC7) {
  ASSERT_EQ(ChromaticLetters.size(), 49u);
  for (size_t i = 0; i < ChromaticLetters.size(); ++i) {
    double hz = 440.0 * std::pow(2.0, (int(i) - A4Index) / 12.0);
    EXPECT_EQ(NoteDivisor(uint8_t(ChromaticLetters[i])), std::lround(1193180.0 / hz))
        << "letter " << ChromaticLetters[i];
  }
  EXPECT_EQ(NoteDivisor('N'), 9121);
  EXPECT_EQ(NoteDivisor('A'), 2712);
  EXPECT_EQ(NoteDivisor('a'), 1356);
  EXPECT_EQ(NoteDivisor('z'), 570);
}

TEST(NoteDivisor, RestIsOneAndOtherCharactersHaveNoEntry) {
  EXPECT_EQ(NoteDivisor('_'), 1);
  for (uint8_t c : std::string("HhZ0 9-") + char(0) + char(200)) EXPECT_EQ(NoteDivisor(c), 0) << int(c);
}

using PlayTuneTest = SpeakerLogTest;

TEST_F(PlayTuneTest, EmptyOrOneCharacterTuneTouchesNothingAndTakesNoTime) {
  for (std::string_view tune : {std::string_view(""), std::string_view("C"), std::string_view("_")}) {
    RunSound([&] { PlayTune(tune); });
    EXPECT_TRUE(VirtualSpeakerLog().empty()) << tune;
    EXPECT_EQ(end, start) << tune;
  }
}

struct SmallTune {
  const char* text;
  std::vector<Sounded> log;
};
void PrintTo(const SmallTune& tune, std::ostream* out) { *out << '"' << tune.text << '"'; }


class PlayTuneShapes : public SpeakerLogTest, public testing::WithParamInterface<SmallTune> {};

TEST_P(PlayTuneShapes, LogHasTheNotesDivisorsGatesAndTicks) {
  RunSound([] { PlayTune(GetParam().text); });
  EXPECT_EQ(LogInTicks(), GetParam().log);
  EXPECT_EQ(LogInTicks(), ExpectedTuneLog(GetParam().text));
  EXPECT_FALSE(VirtualSpeakerLog().back().gate);
}

constexpr uint16_t C4 = 4561;
INSTANTIATE_TEST_SUITE_P(
    Tunes, PlayTuneShapes,
    testing::Values(
        // A rest keeps the speaker off; the generator is still set to 1.
        SmallTune{"_3", {{0, 1, false}, {3, 1, false}}},
        // An odd last character is ignored.
        SmallTune{"_1C", {{0, 1, false}, {1, 1, false}}},
        // The first step is short: a note of 1 ends at the first boundary.
        SmallTune{"A2", {{0, 2712, false}, {0, 2712, true}, {2, 2712, false}}},
        // Duration 0, or a character that is not a digit: on and off at once.
        SmallTune{"_1C0", {{0, 1, false}, {1, 1, false}, {1, C4, false}, {1, C4, true}, {1, C4, false}}},
        SmallTune{"_1Cx", {{0, 1, false}, {1, 1, false}, {1, C4, false}, {1, C4, true}, {1, C4, false}}},
        // Two equal notes are switched off and on again between them.
        SmallTune{"_1C1C1",
                  {{0, 1, false}, {1, 1, false}, {1, C4, false}, {1, C4, true}, {2, C4, false},
                   {2, C4, false}, {2, C4, true}, {3, C4, false}}},
        // A letter without an entry plays the previous divisor again; first
        // in a tune it is a rest.
        SmallTune{"_1C1H2",
                  {{0, 1, false}, {1, 1, false}, {1, C4, false}, {1, C4, true}, {2, C4, false},
                   {2, C4, false}, {2, C4, true}, {4, C4, false}}},
        SmallTune{"H2C1", {{0, 1, false}, {2, 1, false}, {2, C4, false}, {2, C4, true}, {3, C4, false}}}));

TEST_F(PlayTuneTest, NoteOfDurationZeroIsAClick) {
  RunSound([] { PlayTune("_1C0_2"); });
  const std::vector<SpeakerEvent>& log = VirtualSpeakerLog();
  ASSERT_EQ(log.size(), 7u);
  EXPECT_TRUE(log[3].gate);
  EXPECT_FALSE(log[4].gate);
  EXPECT_EQ(log[4].micros, log[3].micros) << "the speaker goes off again at once";
  EXPECT_EQ(BoundaryAt(end), 3) << "and the next note takes its full two steps";
}

TEST_F(PlayTuneTest, FirstStepEndsAtTheFirstTickBoundary) {
  RunSound([] { PlayTune("_1C1"); });
  ASSERT_EQ(VirtualSpeakerLog().size(), 5u);
  EXPECT_EQ(VirtualSpeakerLog()[1].micros, firstBoundary);
  EXPECT_LT(firstBoundary - start, 54925 - StartIntoTick + 2);
  EXPECT_EQ(end, VirtualSpeakerLog().back().micros);
}

TEST_F(PlayTuneTest, EscapeDuringTheThirdNoteStopsAtOnce) {
  constexpr std::string_view Tune = "_1C1G1c2_2c1";
  int64_t escapeAt = 0;
  RunSound([&] {
    // The third note, G4, sounds from the second tick boundary to the third.
    escapeAt = firstBoundary + int64_t(TickMicros) + 20000;
    VirtualAt(escapeAt, [] { VirtualTypeKey(27); });
    PlayTune(Tune);
  });
  std::vector<Sounded> expected = ExpectedTuneLog(Tune);
  expected.resize(7);  // up to the third note's switch-on
  expected.push_back({-1, 3044, false});
  EXPECT_EQ(LogInTicks(), expected);
  EXPECT_EQ(VirtualSpeakerLog().back().micros, escapeAt);
  EXPECT_EQ(end, escapeAt) << "the player returns at once";
  EXPECT_EQ(KeyboardWaiting(), 0) << "the Escape is consumed";
}

TEST_F(PlayTuneTest, OtherKeysAreConsumedAndChangeNothing) {
  constexpr std::string_view Tune = "_1C1G1c2_2c1";
  std::string keys = std::string("aQ \r") + char(0) + char(72) + "x";
  RunSound([&] {
    VirtualType("zz");  // typed ahead before the tune
    VirtualTypeSlowly(keys, 10000, 30000);
    PlayTune(Tune);
  });
  EXPECT_EQ(LogInTicks(), ExpectedTuneLog(Tune));
  EXPECT_EQ(KeyboardWaiting(), 0);
}

}  // namespace
