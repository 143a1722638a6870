// A player plays three games (in virtual time, the tests' typist at the
// keys) and runs keydash-stats: the history the game wrote shows those
// three games, the player's weakest keys and minute, and the figures agree
// with the member file the game kept.

#include <gtest/gtest.h>

#include <string>

#include "game/GameLoop.h"
#include "game/RandomWord.h"
#include "history/HistoryAppend.h"
#include "records/MemberFile.h"
#include "stats/StatsMain.h"
#include "tests/support/RecordFiles.h"
#include "tests/support/TempDir.h"
#include "tests/support/Typist.h"
#include "tests/support/VirtualFixture.h"
#include "timesound/Clocks.h"

namespace {

class StatsOfPlayedGames : public VirtualTest {
 protected:
  TempDir dir;

  void SetUp() override {
    VirtualTest::SetUp();
    SeedRandomWords(3);
    HeldLastScore = 0;
    GamesNotKept = 0;
    SoundOn = false;
    OpenScreen();
  }

  // A new player's games, as the play flow runs them.
  static VirtualRunResult PlayAs(const char* name) {
    WriteWholeFile(MemberFileName, "");
    CurrentMember = MemberRecord{};
    CurrentMember.name.Assign(name);
    MemberFound = false;
    return VirtualRun([] {
      OpenMemberFile();
      FindMember();
      do {
        BeginGameRecord(DateStamp());
      } while (PlayGame());
    });
  }

  std::string Stats(const std::vector<std::string>& arguments) {
    StatsRun run;
    run.directory = dir.path;
    std::string out, err;
    EXPECT_EQ(RunStats(arguments, run, out, err), 0);
    EXPECT_EQ(err, "");
    return out;
  }
};

TEST_F(StatsOfPlayedGames, ShowsTheThreeGamesTheWeakestKeysAndTheMinute) {
  TypistPlan plan;
  plan.keysPerSecond = 6;
  plan.keys = "hhhhhhhhhmhhhhhhhhhhhhm";  // a miss now and then, on letters and blanks
  plan.answers = "yyn";
  StartTypist(plan);
  VirtualRunResult run = PlayAs("TARO    ");
  ASSERT_EQ(run.failure, "");
  ASSERT_EQ(GamesNotKept, 0);
  std::vector<MemberRecord> members = UnpackRecords(ReadWholeFile(MemberFileName));
  ASSERT_EQ(members.size(), 1u);
  ASSERT_EQ(members[0].games, 3);

  std::string view = Stats({"--full", "taro"});
  EXPECT_EQ(view.rfind("TARO  ", 0), 0u) << view;
  EXPECT_NE(view.find("  3 games, 2026-06-15\n"), std::string::npos) << view;
  EXPECT_NE(view.find("Member since 2026-06-15: 3 games, best " + std::to_string(members[0].bestScore)),
            std::string::npos) << view;
  EXPECT_NE(view.find("Scores: the latest 3 of 3, best " + std::to_string(members[0].bestScore) +
                      ", recent average " + FormatFixed(members[0].recentAverage, 0, 2)),
            std::string::npos) << view;
  EXPECT_NE(view.find("   last " + std::to_string(members[0].lastScore) + "   "), std::string::npos) << view;
  EXPECT_NE(view.find("Weakest keys (missed / expected)"), std::string::npos) << view;
  EXPECT_NE(view.find("Your minute: mean hits in each second (3 games)"), std::string::npos) << view;
  EXPECT_NE(Stats({"taro"}).find("Your minute (3 games): hits a second, seconds 1-20 "), std::string::npos);

  EXPECT_EQ(view.find("could not be read"), std::string::npos) << "every line the game wrote reads";
  EXPECT_EQ(Stats({"--csv"}), ReadWholeFile(HistoryFileName)) << "written back as the game wrote it";

  std::string players = Stats({});
  EXPECT_NE(players.find("\nTARO           3"), std::string::npos) << players;
}

}  // namespace
