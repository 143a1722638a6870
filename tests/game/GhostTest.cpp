// The ghost's words on the game screen: the readout of the difference of
// hits, the end's line against the ghost's score, and the title in place
// of the game's on row 1.

#include <gtest/gtest.h>

#include <string>

#include "game/Ghost.h"
#include "game/PlayMode.h"

namespace {

class GhostTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Ghost = GhostMinute{};
    GameMode = PlayMode::Ordinary;
    NoGhostWhy = GhostAbsence::None;
  }
  void TearDown() override { GameMode = PlayMode::Ordinary; }
};

TEST_F(GhostTextTest, TheReadoutSaysAheadOrBehindByHowMany) {
  EXPECT_EQ(GhostGapText(12), "ahead   12");
  EXPECT_EQ(GhostGapText(-5), "behind   5");
  EXPECT_EQ(GhostGapText(0), "level");
  EXPECT_EQ(GhostGapText(-1234), "behind 999");
}

TEST_F(GhostTextTest, TheEndSaysByHowManyPointsAgainstWhoseGame) {
  Ghost.found = true;
  Ghost.score = 275;
  Ghost.name = String8("TARO    ");
  EXPECT_EQ(GhostEndText(287), "12 points ahead of your best game, 275");
  EXPECT_EQ(GhostEndText(274), "1 point behind your best game, 275");
  EXPECT_EQ(GhostEndText(275), "Level with your best game, 275");
  GameMode = PlayMode::Daily;  // the challenge of the day: its ghost is the club's
  EXPECT_EQ(GhostEndText(267), "8 points behind the day's best game (TARO), 275");
}

TEST_F(GhostTextTest, TheTitleNamesTheGhostOrWhyNoneRuns) {
  Ghost.found = true;
  Ghost.score = 287;
  Ghost.name = String8("HANAKO  ");
  EXPECT_EQ(GhostTitle(), " GHOST best: 287    ");
  GameMode = PlayMode::Daily;  // the challenge of the day: its ghost is the club's
  EXPECT_EQ(GhostTitle(), " GHOST HANAKO: 287  ");
  Ghost.found = false;
  NoGhostWhy = GhostAbsence::NoGame;
  EXPECT_EQ(GhostTitle(), " GHOST: no game yet ");
  NoGhostWhy = GhostAbsence::NoneToday;
  EXPECT_EQ(GhostTitle(), " GHOST: none today  ");
  NoGhostWhy = GhostAbsence::Unreadable;
  EXPECT_EQ(GhostTitle(), " GHOST: unreadable  ");
}

}  // namespace
