// The history line of a game: its columns, in order, as the file format
// fixes them; and under the header of an existing history, in that
// header's order, as keydash-stats reads it back.

#include "history/HistoryAppend.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Process.h"
#include "platform/virtual/Virtual.h"
#include "game/GameEnd.h"
#include "records/MemberFile.h"
#include "history/GameLine.h"
#include "history/HistoryReader.h"
#include "tests/support/RecordFiles.h"
#include "tests/support/TempDir.h"
#include "timesound/Clocks.h"

namespace {

// The line of a game the game noted, as it appends it.
std::string LineOf(const HistoryEntry& entry, const String8& name, int16_t hits, int16_t misses, int16_t score) {
  return GameLine(GameOfEntry(entry, name, hits, misses, score)) + "\n";
}

// A short game with a little of everything: hits on a blank and a "-",
// misses on a letter and on a blank.
HistoryEntry ShortGame() {
  HistoryEntry entry;
  entry.startDate = ClockDate{2026, 12, 2};
  entry.startSecond = 9 * 3600 + 7 * 60 + 5;
  entry.utcOffset = 3600;
  entry.ending = GameEnd::Escape;
  entry.seconds = 3;
  entry.missRate = fromDouble(2.0 / 7.0 * 100.0);
  entry.hitsPerSecond[0] = 2;
  entry.hitsPerSecond[1] = 3;
  entry.hitsByKey[uint8_t('k')] = 2;
  entry.hitsByKey[uint8_t(' ')] = 1;
  entry.hitsByKey[uint8_t('a')] = 1;
  entry.hitsByKey[uint8_t('-')] = 1;
  entry.misses[0] = HistoryMiss{'k', String16("kakimasu"), 1, 'j'};
  entry.misses[1] = HistoryMiss{' ', String16("tatemono"), 3, '\t'};
  entry.missCount = 2;
  entry.milliseconds = 3480;
  return entry;
}

TEST(HistoryLine, EveryColumnInOrder) {
  std::string perSecond = "2 3";
  for (int i = 2; i < 60; ++i) perSecond += " 0";
  EXPECT_EQ(LineOf(ShortGame(), String8("TARO    "), 5, 2, 3),
            "2026-12-02T09:07:05+01:00,TARO,5,2,3,28.6,escape,3," + perSecond +
                ",_=1 -=1 a=1 k=2,k:kakimasu _:tatemono,3480,,1 3,j U+0009,\n");
}

TEST(HistoryLine, NoKeyAtAllLeavesTheListsEmpty) {
  HistoryEntry entry;
  entry.startDate = ClockDate{2027, 1, 9};
  entry.seconds = 60;
  entry.milliseconds = 60000;
  std::string zeros = "0";
  for (int i = 1; i < 60; ++i) zeros += " 0";
  EXPECT_EQ(LineOf(entry, String8("GUEST   "), 0, 0, 0),
            "2027-01-09T00:00:00+00:00,GUEST,0,0,0,0.0,time,60," + zeros + ",,,60000,,,,\n");
}

// The later columns of games of every kind: the keys typed at misses as
// `typed` writes them (one with no printable form by its code, the
// underscore too, a comma or a quote quoting the list), the laps of a long
// game, and the mode.
TEST(HistoryLine, TheLaterColumnsOfEveryKindOfGame) {
  const struct {
    const char* what;
    std::vector<uint8_t> typed;  // at the short game's two misses
    std::vector<int32_t> laps;
    PlayMode mode;
    const char* later;  // the line from its milliseconds on
  } cases[] = {
      {"letters", {'j', 'x'}, {}, PlayMode::Ordinary, "3480,,1 3,j x,"},
      {"a blank and an underscore", {' ', '_'}, {}, PlayMode::Ordinary, "3480,,1 3,_ U+005F,"},
      {"Enter and Backspace", {13, 8}, {}, PlayMode::Ordinary, "3480,,1 3,U+000D U+0008,"},
      {"Delete and Ctrl-A", {127, 1}, {}, PlayMode::Ordinary, "3480,,1 3,U+007F U+0001,"},
      {"a letter of the code page", {0x82, 0xE1}, {}, PlayMode::Ordinary, "3480,,1 3,\xC3\xA9 \xC3\x9F,"},
      {"a comma and a quote", {',', '"'}, {}, PlayMode::Ordinary, "3480,,1 3,\", \"\"\","},
      {"the laps of a long game", {'j', 'x'}, {1492, 2861, 4380}, PlayMode::Ordinary, "3480,14.92 28.61 43.80,1 3,j x,"},
      {"a race", {'j', 'x'}, {}, PlayMode::Race, "3480,,1 3,j x,race"},
      {"a practice minute", {'j', 'x'}, {}, PlayMode::Practice, "3480,,1 3,j x,practice"},
      {"the challenge of the day", {'j', 'x'}, {}, PlayMode::Daily, "3480,,1 3,j x,daily"},
  };
  for (const auto& c : cases) {
    HistoryEntry entry = ShortGame();
    entry.misses[0].typed = c.typed[0];
    entry.misses[1].typed = c.typed[1];
    std::copy(c.laps.begin(), c.laps.end(), entry.laps);
    entry.lapCount = int16_t(c.laps.size());
    entry.mode = c.mode;
    std::string line = LineOf(entry, String8("TARO    "), 5, 2, 3);
    std::string later = std::string(c.later) + "\n";
    EXPECT_EQ(line.substr(line.size() - std::min(line.size(), later.size())), later) << c.what;
  }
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
    std::string line = LineOf(entry, String8(c.name), 5, 2, 3);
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
    std::string line = LineOf(entry, String8("TARO    "), int16_t(c.hits), int16_t(c.misses), 0);
    EXPECT_NE(line.find(std::string(",0,") + c.text + ",escape,"), std::string::npos) << line;
  }
}

// The header names the columns as the game writes them.
TEST(HistoryLine, TheHeaderNamesTheFieldsOfTheLine) {
  std::string header;
  for (const char* name : HistoryColumnNames) header += std::string(header.empty() ? "" : ",") + name;
  EXPECT_EQ(header + "\n", HistoryHeaderLine());
}

// Fields split at every comma (the short game's fields hold none).
std::vector<std::string> Fields(std::string line) {
  if (!line.empty() && line.back() == '\n') line.pop_back();
  std::vector<std::string> fields(1);
  for (char c : line) {
    if (c == ',') fields.emplace_back();
    else fields.back() += c;
  }
  return fields;
}

std::string Joined(const std::vector<std::string>& fields) {
  std::string line;
  for (size_t i = 0; i < fields.size(); ++i) line += (i == 0 ? "" : ",") + fields[i];
  return line + "\n";
}

// TARO's short game, recorded as the game records it, in a virtual run that
// ends as the program does (so the notice of a game not kept shows).
void RecordShortGame() {
  VirtualRun([] {
    CurrentMember = MemberRecord{};
    CurrentMember.name.Assign("TARO    ");
    MemberFound = false;
    HeldLastScore = 0;
    OpenMemberFile();
    FindMember();
    BeginGameRecord(DateStamp());
    CurrentHistoryEntry = ShortGame();
    RecordGame(5, 2, 3);
    ProcessExit(0);
  });
}

const std::vector<std::string> GameFields = Fields(LineOf(ShortGame(), String8("TARO    "), 5, 2, 3));

class HistoryHeaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    VirtualReset();
    GamesNotKept = 0;
  }
  TempDir directory;
};

// A history saved by a spreadsheet or pandas: the columns in another
// order, an index column of its own, a byte-order mark and CR LF.  The line
// takes the header's order; a column the game does not know stays empty.
TEST_F(HistoryHeaderTest, TheLineTakesTheOrderOfTheHeader) {
  std::vector<std::string> reversed(GameFields.rbegin(), GameFields.rend());
  std::vector<std::string> reversedNames(std::rbegin(HistoryColumnNames), std::rend(HistoryColumnNames));
  std::vector<std::string> names(std::begin(HistoryColumnNames), std::end(HistoryColumnNames));
  std::vector<std::string> withIndex = GameFields, indexNames = names;
  withIndex.insert(withIndex.begin(), "");
  indexNames.insert(indexNames.begin(), "");
  std::vector<std::string> withNotes = GameFields, notesNames = names;
  withNotes.insert(withNotes.begin() + 2, "");
  notesNames.insert(notesNames.begin() + 2, "\"notes, mine\"");
  const struct {
    const char* what;
    std::string header, line;
  } cases[] = {
      {"the game's own", HistoryHeaderLine(), Joined(GameFields)},
      {"reversed", Joined(reversedNames), Joined(reversed)},
      {"an index column", Joined(indexNames), Joined(withIndex)},
      {"a column of the player's", Joined(notesNames), Joined(withNotes)},
      {"a byte-order mark and CR LF", "\xEF\xBB\xBF" + std::string(HistoryHeaderLine().substr(0, HistoryHeaderLine().size() - 1)) +
                                          "\r\n",
       Joined(GameFields)},
  };
  for (const auto& c : cases) {
    WriteWholeFile(HistoryFileName, c.header);
    RecordShortGame();
    EXPECT_EQ(GamesNotKept, 0) << c.what;
    EXPECT_EQ(VirtualStandardError(), "") << c.what;
    EXPECT_EQ(ReadWholeFile(HistoryFileName), c.header + c.line) << c.what;
  }
}

// A header without a column of the line: nothing is written, and the
// notice names the column.
TEST_F(HistoryHeaderTest, AHeaderWithoutAColumnOfTheLineGetsNothing) {
  std::vector<std::string> names(std::begin(HistoryColumnNames), std::end(HistoryColumnNames));
  names.erase(names.begin() + 7);  // seconds
  std::string history = Joined(names) + "one,line,of,its,own\n";
  WriteWholeFile(HistoryFileName, history);
  RecordShortGame();
  EXPECT_EQ(GamesNotKept, 1);
  EXPECT_EQ(VirtualStandardError(), "keydash: game not kept in keydash.log: keydash.log has no column seconds\n");
  EXPECT_EQ(ReadWholeFile(HistoryFileName), history);
  EXPECT_EQ(UnpackRecords(ReadWholeFile(MemberFileName)).at(0).games, 1);  // the game itself is kept
}

// What the game appends under a header of another order, keydash-stats
// reads back as the games they are, beside a line saved in that order.
TEST_F(HistoryHeaderTest, KeydashStatsReadsTheGamesAppendedUnderAnotherHeader) {
  std::vector<std::string> names(std::begin(HistoryColumnNames), std::end(HistoryColumnNames));
  std::vector<std::string> shuffled = {"", names[3], names[0], names[10], names[1], names[9], names[2],
                                       names[8], names[4], names[7], names[5], names[6]};
  std::vector<std::string> saved = {"0", GameFields[3], GameFields[0], GameFields[10], GameFields[1],
                                    GameFields[9], GameFields[2], GameFields[8], GameFields[4], GameFields[7],
                                    GameFields[5], GameFields[6]};
  WriteWholeFile(HistoryFileName, Joined(shuffled) + Joined(saved));
  RecordShortGame();
  RecordShortGame();
  ASSERT_EQ(GamesNotKept, 0);
  History history = ReadHistoryText(ReadWholeFile(HistoryFileName));
  EXPECT_EQ(history.skippedLines, 0);
  ASSERT_EQ(history.games.size(), 3u);
  for (const GameEntry& game : history.games) {
    EXPECT_EQ(game.name.Str(), "TARO    ");
    EXPECT_EQ(game.started, "2026-12-02T09:07:05+01:00");
    EXPECT_EQ(game.hits, 5);
    EXPECT_EQ(game.misses, 2);
    EXPECT_EQ(game.ended, GameEnd::Escape);
    EXPECT_EQ(game.missed.size(), 2u);
  }
}

}  // namespace
