// The slots of the race file: what the game writes reads back the same,
// and a slot that is not whole and well-formed (torn by a write, or written
// by someone else) is refused, the lane read before it left as it was.

#include "records/RaceRecord.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/RaceScript.h"

namespace {

const uint8_t* Bytes(const std::string& slot) { return reinterpret_cast<const uint8_t*>(slot.data()); }

RaceLane Lane(const char* name, LaneState state, int16_t hits, int16_t misses, uint8_t ending) {
  RaceLane lane;
  lane.name = String8(name);
  lane.state = state;
  lane.beat = 178152480012;
  lane.hits = hits;
  lane.misses = misses;
  lane.score = int16_t(hits - misses);
  lane.ending = ending;
  return lane;
}

TEST(RaceRecord, EveryLaneReadsBackAsWrittenAndAsItsTextSays) {
  struct Case {
    RaceLane lane;
    const char* text;  // the fields the slot starts with
  };
  const Case cases[] = {
      {Lane("TARO    ", LaneState::Finished, 219, 7, 'T'), "LANE F 178152480012 212 219 7 T TARO "},
      {Lane("  BOB   ", LaneState::Racing, 3, 8, '-'), "LANE R 178152480012 -5 3 8 - %20%20BOB "},
      {Lane("JOS\x82    ", LaneState::Waiting, 0, 0, '-'), "LANE W 178152480012 0 0 0 - JOS%82 "},
      {Lane("O'NEIL_ ", LaneState::Left, 0, 0, '-'), "LANE L 178152480012 0 0 0 - O%27NEIL%5F "},
      {Lane("A-Z 0-9X", LaneState::Finished, 0, 27, 'M'), "LANE F 178152480012 -27 0 27 M A-Z%200-9X "},
  };
  for (const Case& c : cases) {
    std::string slot = EncodeRaceLane(c.lane);
    ASSERT_EQ(slot.size(), size_t(RaceSlotSize));
    EXPECT_EQ(slot.substr(0, std::string(c.text).size()), c.text);
    EXPECT_EQ(slot, RaceSlotText(std::string(c.text).substr(0, std::string(c.text).size() - 1)));
    RaceLane back;
    ASSERT_TRUE(DecodeRaceLane(Bytes(slot), back)) << c.text;
    EXPECT_EQ(back.name, c.lane.name);
    EXPECT_EQ(back.state, c.lane.state);
    EXPECT_EQ(back.beat, c.lane.beat);
    EXPECT_EQ(back.score, c.lane.score);
    EXPECT_EQ(back.hits, c.lane.hits);
    EXPECT_EQ(back.misses, c.lane.misses);
    EXPECT_EQ(back.ending, c.lane.ending);
  }
}

TEST(RaceRecord, TheRaceReadsBackAsWritten) {
  RaceHeader race{1781524800, 1781524812, 1781524830, 0x0123456789abcdefULL};
  std::string slot = EncodeRaceHeader(race);
  EXPECT_EQ(slot, RaceSlotText("KEYDASH-RACE 1 1781524800 1781524812 1781524830 0123456789abcdef"));
  RaceHeader back;
  ASSERT_TRUE(DecodeRaceHeader(Bytes(slot), back));
  EXPECT_EQ(back.opened, race.opened);
  EXPECT_EQ(back.lastJoin, race.lastJoin);
  EXPECT_EQ(back.start, race.start);
  EXPECT_EQ(back.seed, race.seed);
}

// Each of these is refused whole: the reader keeps what it had.
TEST(RaceRecord, ASlotThatIsNotWholeAndWellFormedIsRefused) {
  std::string good = RaceSlotText("LANE R 178152480012 10 12 2 - TARO");
  std::string wrongHash = good;
  wrongHash[25] = '9';
  std::string torn = good.substr(0, 64) + RaceSlotText("LANE R 178152480013 11 13 2 - HANAKO").substr(64);
  const std::string refused[] = {
      wrongHash,
      torn,
      good.substr(0, 127) + "\r",
      std::string(RaceSlotSize, '\0'),
      RaceSlotText("LANE R 178152480012 10 12 3 - TARO"),         // score is not hits - misses
      RaceSlotText("LANE R 178152480012 -28 0 28 - TARO"),        // more misses than a game has
      RaceSlotText("LANE F 178152480012 10 12 2 - TARO"),         // finished without an ending
      RaceSlotText("LANE R 178152480012 10 12 2 T TARO"),         // an ending while racing
      RaceSlotText("LANE X 178152480012 10 12 2 - TARO"),         // no such state
      RaceSlotText("LANE R 0178152480012 10 12 2 - TARO"),        // a leading zero
      RaceSlotText("LANE R 178152480012 +10 12 2 - TARO"),        // a sign that is not a minus
      RaceSlotText("LANE R 178152480012 10 12 2 - TARO  X"),      // a field too many, two blanks
      RaceSlotText("LANE R 178152480012 10 12 2 -"),              // no name
      RaceSlotText("LANE R 178152480012 10 12 2 - taro"),         // small letters: no player's name
      RaceSlotText("LANE R 178152480012 10 12 2 - %1B%5B2J"),     // an escape code
      RaceSlotText("LANE R 178152480012 10 12 2 - TAB%09"),       // a control code
      RaceSlotText("LANE R 178152480012 10 12 2 - %7F"),          // the Delete key
      RaceSlotText("LANE R 178152480012 10 12 2 - ABCDEFGHI"),    // longer than a name
      RaceSlotText("LANE R 178152480012 10 12 2 - TARO%20"),      // the padding written out
      RaceSlotText("LANE R 178152480012 10 12 2 - TARO%2"),       // an escape cut short
      RaceSlotText("LANE R 178152480012 10 12 2 - TAR\xc3\xa9"),  // bytes that are no ASCII
      RaceSlotText("KEYDASH-RACE 1 1781524800 1781524812 1781524830 0123456789abcdef"),  // the race, not a lane
  };
  for (const std::string& slot : refused) {
    RaceLane lane = Lane("KEPT    ", LaneState::Racing, 1, 0, '-');
    EXPECT_FALSE(DecodeRaceLane(Bytes(slot), lane)) << slot;
    EXPECT_EQ(lane.name, String8("KEPT    "));
    EXPECT_EQ(lane.score, 1);
  }
  const std::string refusedRaces[] = {
      RaceSlotText("KEYDASH-RACE 2 1781524800 1781524812 1781524830 0123456789abcdef"),  // a version to come
      RaceSlotText("KEYDASH-RACE 1 1781524800 1781524799 0 0123456789abcdef"),           // joined before it opened
      RaceSlotText("KEYDASH-RACE 1 1781524800 1781524812 1781524812 0123456789abcdef"),  // started at a join
      RaceSlotText("KEYDASH-RACE 1 0 0 0 0123456789abcdef"),
      RaceSlotText("KEYDASH-RACE 1 1781524800 1781524812 0 0123456789ABCDEF"),
      RaceSlotText("KEYDASH-RACE 1 1781524800 1781524812 0 0123456789abcde"),
      RaceSlotText("LANE R 178152480012 10 12 2 - TARO"),
  };
  for (const std::string& slot : refusedRaces) {
    RaceHeader race{7, 7, 0, 7};
    EXPECT_FALSE(DecodeRaceHeader(Bytes(slot), race)) << slot;
    EXPECT_EQ(race.opened, 7);
  }
}

}  // namespace
