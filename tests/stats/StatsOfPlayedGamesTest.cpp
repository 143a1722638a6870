// A player plays three games (in virtual time, the tests' typist at the
// keys) and runs keydash-stats: the history the game wrote shows those
// three games, the player's weakest keys and minute, and the figures agree
// with the member file the game kept.  A club's players play and the
// session's ranking is written: the Club page's all-time board orders them
// as keydash.rnk does.

#include <gtest/gtest.h>

#include <string>

#include <regex>
#include <utility>
#include <vector>

#include "app/RankingScreen.h"
#include "game/GameLoop.h"
#include "game/RandomWord.h"
#include "history/HistoryAppend.h"
#include "records/MemberFile.h"
#include "history/Calendar.h"
#include "history/PlayerNames.h"
#include "history/StoredFiles.h"
#include "records/Ranking.h"
#include "stats/StatsMain.h"
#include "stats/screen/Viewer.h"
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
    return PlayOnAs(name);
  }
  // The same in a club: the member file as the players before left it.
  static VirtualRunResult PlayOnAs(const char* name) {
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

namespace {

// Each of keydash.rnk's lines: the position, the recent average and the name.
std::vector<std::string> RankingLines(const std::string& report) {
  std::vector<std::string> lines;
  static const std::regex line(R"(^([ 0-9]{2})  ( *-?[0-9]+\.[0-9]{2})  (.{8})  )");
  std::smatch match;
  for (size_t at = 0; at < report.size(); at = report.find('\n', at) + 1) {
    std::string row = report.substr(at, report.find('\n', at) - at);
    if (std::regex_search(row, match, line)) lines.push_back(match[1].str() + " " + match[2].str() + " " + match[3].str());
    if (report.find('\n', at) == std::string::npos) break;
  }
  return lines;
}

// Five players, the typist at the keys: CHO, then AMI, one game each of
// the same score (equal averages: the member file's order, not the
// names'), BOB a session of
// one game, the best of all, then one of three far lower ones (the mean
// of his last three, his best aside), DAN two games (the mean of both),
// EVE three short ones.  The ranking of the last session's end and the
// viewer's all-time board list them alike: places, averages and names, in
// order.
TEST_F(StatsOfPlayedGames, TheAllTimeBoardOrdersThePlayersAsKeydashRnk) {
  struct Session {
    const char* name;
    double rate;
    const char* keys;
    const char* answers;
  };
  const Session sessions[] = {
      {"CHO     ", 6, "h", "n"},
      {"BOB     ", 8, "h", "n"},
      {"AMI     ", 6, "h", "n"},
      {"BOB     ", 5, "hhhhhhhm", "yyn"},
      {"DAN     ", 5, "hhhhhhhhhhhhhhhhhm", "yn"},
      {"EVE     ", 8, "hhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhe", "yyn"},
  };
  WriteWholeFile(MemberFileName, "");
  for (const Session& session : sessions) {
    TypistPlan plan;
    plan.keysPerSecond = session.rate;
    plan.keys = session.keys;
    plan.answers = session.answers;
    StartTypist(plan);
    ASSERT_EQ(PlayOnAs(session.name).failure, "") << session.name;
  }
  ASSERT_EQ(GamesNotKept, 0);
  ASSERT_EQ(VirtualRun([] { WriteRanking(); }).failure, "");
  std::vector<std::string> ranked = RankingLines(ReadWholeFile(RankingFileName));
  ASSERT_EQ(ranked.size(), 5u) << ReadWholeFile(RankingFileName);

  StoredFiles files;
  std::string problem;
  ASSERT_TRUE(OpenStoredFiles(dir.path, {}, files, problem)) << problem;
  OpenViewer(std::move(files), StatsOptions(), DayNumber("2026-06-15"));
  std::vector<std::string> board;
  for (const BoardLine& line : ViewerBoards.allTime)
    board.push_back(IntText(line.place, 2) + " " + FormatFixed(line.recentAverage, 6, 2) + " " + line.name.Str());
  EXPECT_EQ(board, ranked);
  // What the order turns on: two equal averages, and the best game of
  // all not first.
  EXPECT_EQ(ranked[0], " 1 360.00 CHO     ");
  EXPECT_EQ(ranked[1], " 1 360.00 AMI     ");
  auto bob = std::find_if(ViewerBoards.allTime.begin(), ViewerBoards.allTime.end(),
                          [](const BoardLine& line) { return line.name == "BOB     "; });
  ASSERT_NE(bob, ViewerBoards.allTime.end());
  EXPECT_GT(bob->place, 1);
  for (const BoardLine& line : ViewerBoards.allTime) EXPECT_LE(line.best, bob->best) << line.name.Str();
}

}  // namespace
