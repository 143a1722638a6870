// Whole-program runs in virtual time: start-up, the name prompt, the
// confirmation, games, the ranking and every exit of the play flow.

#include "app/PlayFlow.h"

#include <fstream>
#include <iterator>
#include <vector>

#include "app/StartUp.h"
#include "records/MemberFile.h"
#include "records/MemberRecord.h"
#include "records/Statistics.h"
#include "tests/support/Members.h"
#include "tests/support/ScreenScript.h"
#include "tests/support/TempDir.h"
#include "tests/support/VirtualFixture.h"
#include "tests/support/RecordFiles.h"

namespace {

const std::string Escape = "\x1b";

std::vector<MemberRecord> RecordsOnDisk() { return UnpackRecords(ReadWholeFile("keydash.mem")); }

MemberRecord Member(const char* name, int16_t best) {
  return MakeMember({.name = name, .registered = "2025- 1- 2", .games = 5, .totalHits = 900, .totalMisses = 40,
                     .bestScore = best, .recentAverage = 150, .lastScore = 50, .previousScore = 60});
}

// The steps of one short game: Escape as soon as the line shows, then N.
std::vector<ScreenStep> QuickGameThenRanking() {
  return {{12, "_", Escape}, {13, "Try again? (Y/N)", "n"}, {1, "RANKING", "k"}};
}

std::vector<ScreenStep> Join(std::vector<ScreenStep> a, const std::vector<ScreenStep>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

class PlayFlowTest : public VirtualTest {
 protected:
  TempDir dir;

  VirtualRunResult Run(std::vector<const char*> args) {
    args.insert(args.begin(), "keydash");
    return VirtualRun([&] { KeydashMain(static_cast<int>(args.size()), args.data()); });
  }
};

TEST(NormalisePlayerName, UpperCaseEightCharactersGuestForBlank) {
  struct Case { const char* typed; const char* name; };
  const Case cases[] = {{"", "GUEST   "},        {"        ", "GUEST   "}, {"guest", "GUEST   "},
                        {"  bob", "  BOB   "},    {"Alexander", "ALEXANDE"}, {"taro", "TARO    "},
                        {"a-b c\xe9", "A-B C\xe9  "}, {"dumprec", "DUMPREC "}};
  for (const Case& c : cases) {
    TypedName = c.typed;
    NormalisePlayerName();
    EXPECT_EQ(CurrentMember.name.Str(), c.name) << '"' << c.typed << '"';
    EXPECT_EQ(CurrentMember.name.length, 8);
  }
}

TEST_F(PlayFlowTest, EnterAtThePromptPlaysAsGuestAndRanks) {
  FollowScreenScript(Join({{13, "Your Name? ", "\r"}, {17, "OK? (Yes/No/Quit)", "y"}}, QuickGameThenRanking()));
  VirtualRunResult run = Run({"-s"});
  ASSERT_TRUE(run.failure.empty()) << run.failure;
  EXPECT_TRUE(run.exited);
  EXPECT_EQ(run.exitCode, 0);
  std::vector<MemberRecord> records = RecordsOnDisk();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].name.Str(), "GUEST   ");
  EXPECT_EQ(records[0].games, 1);
  std::ifstream ranking("keydash.rnk");
  EXPECT_TRUE(ranking.good());
}

TEST_F(PlayFlowTest, NewPlayerSayingNoLeavesTheFileEmptyAndIsAskedAgain) {
  FollowScreenScript({{13, "Your Name? ", "carol\r"},
                      {15, "CAROL    : New Entry", ""},
                      {17, "OK? (Yes/No/Quit)", "n"},
                      {3, "Return of", ""},
                      {13, "Your Name? ", "dave\r"},
                      {15, "DAVE     : New Entry", ""},
                      {17, "OK? (Yes/No/Quit)", "q"}});
  VirtualRunResult run = Run({});
  ASSERT_TRUE(run.failure.empty()) << run.failure;
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(ScreenStepsTaken(), 7u);
  std::ifstream mem("keydash.mem", std::ios::binary | std::ios::ate);
  ASSERT_TRUE(mem.good()) << "created by the lookup";
  EXPECT_EQ(mem.tellg(), 0);
}

TEST_F(PlayFlowTest, TryAgainPlaysTheSameRecordThenRanks) {
  FollowScreenScript({{13, "Your Name? ", "Alexander\r"},
                      {17, "OK? (Yes/No/Quit)", "Y"},
                      {12, "_", Escape},
                      {13, "Try again? (Y/N)", "y"},
                      {12, "_", Escape},
                      {13, "Try again? (Y/N)", "N"},
                      {1, "RANKING", " "}});
  VirtualRunResult run = Run({"-s"});
  ASSERT_TRUE(run.failure.empty()) << run.failure;
  EXPECT_EQ(run.exitCode, 0);
  std::vector<MemberRecord> records = RecordsOnDisk();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].name.Str(), "ALEXANDE");
  EXPECT_EQ(records[0].games, 2);
}

TEST_F(PlayFlowTest, NameOnTheCommandLineSkipsTitlePromptAndConfirmation) {
  std::vector<ScreenStep> steps = QuickGameThenRanking();
  size_t next = 0;
  bool promptSeen = false;
  VirtualSetPlayer([&] {
    std::string screen = VirtualScreenText();
    if (screen.find("QUEXA-OLYMPIC") != std::string::npos || screen.find("OK? (Yes") != std::string::npos)
      promptSeen = true;
    if (next < steps.size() && VirtualScreenRow(steps[next].row).find(steps[next].text) != std::string::npos)
      VirtualType(steps[next++].keys);
  });
  VirtualRunResult run = Run({"  bob", "-s"});
  ASSERT_TRUE(run.failure.empty()) << run.failure;
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_FALSE(promptSeen);
  std::vector<MemberRecord> records = RecordsOnDisk();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].name.Str(), "  BOB   ");
}

// keydash José (UTF-8 on the command line) and José typed at the prompt (é
// arrives as its code, 130) are one player with one record.
TEST_F(PlayFlowTest, NameGivenAndTheSameNameTypedPlayOneRecord) {
  FollowScreenScript(QuickGameThenRanking());
  VirtualRunResult given = Run({"Jos\xc3\xa9", "-s"});
  ASSERT_TRUE(given.failure.empty()) << given.failure;
  SetUp();
  FollowScreenScript(Join({{13, "Your Name? ", "Jos\x82\r"}, {17, "OK? (Yes/No/Quit)", "y"}}, QuickGameThenRanking()));
  VirtualRunResult typed = Run({"-s"});
  ASSERT_TRUE(typed.failure.empty()) << typed.failure;
  std::vector<MemberRecord> records = RecordsOnDisk();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].name.Str(), "JOS\x82    ");
  EXPECT_EQ(records[0].games, 2);
}

TEST_F(PlayFlowTest, QuitOrEscapeAtTheConfirmationEndsWithZero) {
  for (const std::string& answer : {std::string("Q"), std::string("q"), Escape}) {
    VirtualReset();
    FollowScreenScript({{13, "Your Name? ", "zed\r"}, {17, "OK? (Yes/No/Quit)", answer}});
    VirtualRunResult run = Run({"-s"});
    ASSERT_TRUE(run.failure.empty()) << run.failure;
    EXPECT_TRUE(run.exited);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(RecordsOnDisk().empty());
  }
}

TEST_F(PlayFlowTest, KnownMemberIsGreetedWithTheTitleOfTheBestScore) {
  WriteMemberFile({Member("TARO    ", 263), Member("HANAKO  ", 120)});
  std::string greeting;
  uint8_t nameAttribute = 0, titleAttribute = 0;
  bool named = false;
  VirtualSetPlayer([&] {
    if (!named && VirtualScreenRow(13).find("Your Name? ") != std::string::npos) {
      VirtualType("taro\r");
      named = true;
    }
    if (greeting.empty() && VirtualScreenRow(17).find("OK? (Yes/No/Quit)") != std::string::npos) {
      greeting = VirtualScreenRow(15).substr(27, 18);
      nameAttribute = VirtualAttributeAt(28, 15);
      titleAttribute = VirtualAttributeAt(39, 15);
      VirtualType("q");
    }
  });
  VirtualRunResult run = Run({"-s"});
  ASSERT_TRUE(run.failure.empty()) << run.failure;
  EXPECT_EQ(greeting, "TARO     : Captain") << "the best score's title, not the last score's";
  EXPECT_EQ(nameAttribute, 0x07);
  EXPECT_EQ(titleAttribute, 0x10) << "RankColour(263) + 8 = 9: black on blue";
}

TEST_F(PlayFlowTest, ServiceNamesTypedInSmallLettersRunTheServiceModes) {
  WriteMemberFile({Member("TARO    ", 263)});
  FollowScreenScript({{13, "Your Name? ", "dumprec\r"}});
  VirtualRunResult run = Run({"-s"});
  ASSERT_TRUE(run.failure.empty()) << run.failure;
  EXPECT_EQ(run.exitCode, 0);
  std::string text = ReadWholeFile("keydash.tmp");
  EXPECT_EQ(text.substr(0, 19), "TARO    2025- 1- 2 ");

  std::remove("keydash.mem");
  VirtualReset();
  FollowScreenScript({{13, "Your Name? ", "loadrec\r"}});
  run = Run({"-s"});
  ASSERT_TRUE(run.failure.empty()) << run.failure;
  EXPECT_EQ(run.exitCode, 0);
  std::vector<MemberRecord> records = RecordsOnDisk();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].name.Str(), "TARO    ");
  EXPECT_EQ(records[0].bestScore, 263);
}

TEST_F(PlayFlowTest, MidnightGuardEndsWithOneAfterTheRecordIsWritten) {
  VirtualSetTimeOfDay(23, 58, 30);
  FollowScreenScript({{0, "Today meets tomorrow...", "k"}});
  VirtualRunResult run = Run({"-s", "night"});
  ASSERT_TRUE(run.failure.empty()) << run.failure;
  EXPECT_EQ(run.exitCode, 1);
  std::vector<MemberRecord> records = RecordsOnDisk();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].name.Str(), "NIGHT   ");
  EXPECT_EQ(records[0].games, 0);
}

}  // namespace
