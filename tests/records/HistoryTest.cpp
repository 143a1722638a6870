// The history line of a game: its columns, in order, as the file format
// fixes them.

#include "records/History.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A short game with a little of everything: hits on a blank and a "-",
// misses on a letter and on a blank.
HistoryEntry ShortGame() {
  HistoryEntry entry;
  entry.startDate = ClockDate{2026, 12, 2};
  entry.startSecond = 9 * 3600 + 7 * 60 + 5;
  entry.utcOffset = 3600;
  entry.ending = GameEnding::Escape;
  entry.seconds = 3;
  entry.missRate = fromDouble(2.0 / 7.0 * 100.0);
  entry.hitsPerSecond[0] = 2;
  entry.hitsPerSecond[1] = 3;
  entry.hitsByKey[uint8_t('k')] = 2;
  entry.hitsByKey[uint8_t(' ')] = 1;
  entry.hitsByKey[uint8_t('a')] = 1;
  entry.hitsByKey[uint8_t('-')] = 1;
  entry.misses[0] = HistoryMiss{'k', String16("kakimasu")};
  entry.misses[1] = HistoryMiss{' ', String16("tatemono")};
  entry.missCount = 2;
  return entry;
}

TEST(HistoryLine, EveryColumnInOrder) {
  std::string perSecond = "2 3";
  for (int i = 2; i < 60; ++i) perSecond += " 0";
  EXPECT_EQ(HistoryLine(ShortGame(), String8("TARO    "), 5, 2, 3),
            "2026-12-02T09:07:05+01:00,TARO,5,2,3,28.6,escape,3," + perSecond +
                ",_=1 -=1 a=1 k=2,k:kakimasu _:tatemono\n");
}

TEST(HistoryLine, NoKeyAtAllLeavesTheListsEmpty) {
  HistoryEntry entry;
  entry.startDate = ClockDate{2027, 1, 9};
  entry.seconds = 60;
  std::string zeros = "0";
  for (int i = 1; i < 60; ++i) zeros += " 0";
  EXPECT_EQ(HistoryLine(entry, String8("GUEST   "), 0, 0, 0),
            "2027-01-09T00:00:00+00:00,GUEST,0,0,0,0.0,time,60," + zeros + ",,\n");
}

// The name without its padding, in UTF-8, quoted where a reader would
// misread it; offsets west of UTC and of half hours.
TEST(HistoryLine, NamesAndTimeZones) {
  const struct {
    const char* name;
    int32_t offset;
    const char* start;  // the line up to the hits
  } cases[] = {
      {"M\x9aLLER  ", 0, "2026-12-02T09:07:05+00:00,M\xc3\x9cLLER,"},
      {"  BOB   ", -12600, "2026-12-02T09:07:05-03:30,\"  BOB\","},
      {"A,B     ", 19800, "2026-12-02T09:07:05+05:30,\"A,B\","},
      {"SAY\"HI\" ", -36000, "2026-12-02T09:07:05-10:00,\"SAY\"\"HI\"\"\","},
      {"\x01\xe1       ", 45900, "2026-12-02T09:07:05+12:45,\xe2\x98\xba\xc3\x9f,"},
  };
  for (const auto& c : cases) {
    HistoryEntry entry = ShortGame();
    entry.utcOffset = c.offset;
    std::string line = HistoryLine(entry, String8(c.name), 5, 2, 3);
    EXPECT_EQ(line.substr(0, std::string(c.start).size()), c.start) << c.name;
    EXPECT_EQ(line.substr(std::string(c.start).size(), 6), "5,2,3,") << c.name;
  }
}

TEST(HistoryLine, MissRateAsTheGameShowsIt) {
  const struct {
    int hits, misses;
    const char* text;
  } cases[] = {{0, 1, "100.0"}, {15, 1, "6.3"}, {199, 1, "0.5"}, {3, 0, "0.0"}};
  for (const auto& c : cases) {
    HistoryEntry entry = ShortGame();
    entry.missRate = Real48Multiply(Real48Divide(fromDouble(c.misses), fromDouble(c.hits + c.misses)), fromDouble(100));
    std::string line = HistoryLine(entry, String8("TARO    "), int16_t(c.hits), int16_t(c.misses), 0);
    EXPECT_NE(line.find(std::string(",0,") + c.text + ",escape,"), std::string::npos) << line;
  }
}

}  // namespace
