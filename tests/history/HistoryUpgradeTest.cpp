// An older version's keydash.log brought to the new header by the first
// game of this version: every line kept whole and given its empty fields,
// the file's owner and permissions kept, and under a failure at any file
// call of the game the history old or new, whole, the game in keydash.mem.

#include "history/HistoryUpgrade.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "history/Columns.h"
#include "history/GameLine.h"
#include "history/HistoryAppend.h"
#include "history/HistoryReader.h"
#include "platform/virtual/Virtual.h"
#include "records/MemberFile.h"
#include "tests/support/Members.h"
#include "tests/support/RecordFiles.h"
#include "tests/support/Sessions.h"
#include "tests/support/TempDir.h"

namespace {

const std::string OldHeader = "started,name,hits,misses,score,miss_rate,ended,seconds,hits_per_second,hits_by_key,missed";
const std::string Later = ",milliseconds,laps,miss_seconds,typed,mode";

// The first eleven fields of a line: what an older version wrote.
std::string OldLineOf(const GameEntry& game) {
  std::string line = GameLine(game);
  for (int field = FirstLaterColumn; field < HistoryColumnCount; ++field) line.erase(line.rfind(','));
  return line;
}

GameEntry OldGame(const char* started, const char* name, int hits) {
  GameEntry game;
  game.started = StartedText(started);
  game.name.Assign(name);
  game.hits = int16_t(hits);
  game.score = int16_t(hits);
  game.seconds = 60;
  game.hitsPerSecond[0] = int16_t(hits);
  game.hitsByKey.push_back(KeyHits{'e', int16_t(hits)});
  return game;
}

const std::string L1 = OldLineOf(OldGame("2025-03-01T10:00:00+01:00", "HANAKO  ", 180));
const std::string L2 = OldLineOf(OldGame("2025-03-02T10:00:00+01:00", "JIRO    ", 210));

// The lines of a text after its first `skip` lines.
std::vector<std::string> LinesAfter(const std::string& text, size_t skip) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(text.substr(start, end - start));
  return std::vector<std::string>(lines.begin() + std::min(skip, lines.size()), lines.end());
}

class HistoryUpgradeTest : public ::testing::Test {
 protected:
  void SetUp() override { FreshProgram(); }
  TempDir directory;
};

// Each old line as it was with the empty fields of the later columns; the
// game's own line after them, in the header's order, with its facts.
TEST_F(HistoryUpgradeTest, EveryLineIsKeptWholeUnderTheNewHeader) {
  const std::string Bom = "\xEF\xBB\xBF";
  const std::string NewHeader = HistoryHeaderLine().substr(0, HistoryHeaderLine().size() - 1);
  const struct {
    const char* what;
    std::string before, upgraded;
    size_t games;
    int skipped = 0;
  } cases[] = {
      {"an older history", OldHeader + "\n" + L1 + "\n" + L2 + "\n",
       OldHeader + Later + "\n" + L1 + ",,,,,\n" + L2 + ",,,,,\n", 2},
      {"a header alone", OldHeader + "\n", OldHeader + Later + "\n", 0},
      {"a last line without its end", OldHeader + "\n" + L1, OldHeader + Later + "\n" + L1 + ",,,,,\n", 1},
      {"a spreadsheet's columns, byte order mark and CR LF",
       Bom + "\"\"," + OldHeader + ",notes\r\n0," + L1 + ",\"mine, all\"\r\n1," + L2 + "\r\n",
       Bom + "\"\"," + OldHeader + ",notes" + Later + "\r\n0," + L1 + ",\"mine, all\",,,,,\r\n1," + L2 +
           ",,,,,,\r\n",
       2},
      {"a note of a spreadsheet's column that holds the word started, which makes no header",
       OldHeader + ",notes\n" + L1 + ",we started late\n" + L2 + ",\n",
       OldHeader + ",notes" + Later + "\n" + L1 + ",we started late,,,,,\n" + L2 + ",,,,,,\n", 2},
      {"two older histories put together, a blank line between",
       OldHeader + "\n" + L1 + "\n\n" + OldHeader + "\n" + L2 + "\n",
       OldHeader + Later + "\n" + L1 + ",,,,,\n\n" + OldHeader + Later + "\n" + L2 + ",,,,,\n", 2},
      {"an older one with a newer one after it", OldHeader + "\n" + L1 + "\n" + NewHeader + "\n" + L2 + ",,,,,\n",
       OldHeader + Later + "\n" + L1 + ",,,,,\n" + NewHeader + "\n" + L2 + ",,,,,\n", 2},
      {"a line longer than any game", OldHeader + "\n" + std::string(1500000, 'x') + "\n" + L1 + "\n",
       OldHeader + Later + "\n" + std::string(1500000, 'x') + "\n" + L1 + ",,,,,\n", 1, 1},
  };
  for (const auto& c : cases) {
    WriteWholeFile(HistoryFileName, c.before);
    WriteMemberFile({});
    FreshProgram();
    VirtualRunResult run = VirtualRun(SessionOf("taro", 1));
    ASSERT_EQ(run.exitCode, 0) << c.what << run.failure;
    EXPECT_EQ(VirtualStandardError(), "") << c.what;
    std::string now = ReadWholeFile(HistoryFileName);
    ASSERT_EQ(now.substr(0, c.upgraded.size()), c.upgraded) << c.what;
    std::vector<std::string> added = LinesAfter(now.substr(c.upgraded.size()), 0);
    ASSERT_EQ(added.size(), 1u) << c.what;
    History history = ReadHistoryText(now);
    ASSERT_EQ(history.games.size(), c.games + 1) << c.what;
    EXPECT_EQ(history.skippedLines, c.skipped) << c.what;
    int timed = 0;
    for (const GameEntry& game : history.games) timed += game.timed && game.name == "TARO    " ? 1 : 0;
    EXPECT_EQ(timed, 1) << c.what << ": the game's own line has its facts";
    EXPECT_FALSE(std::filesystem::exists(HistoryReplacementName)) << c.what;
  }
}

// The history keeps its owner, group and permissions, as every replaced
// file does; and the next game appends under the new header, nothing more
// rewritten.
TEST_F(HistoryUpgradeTest, TheFileKeepsItsOwnerAndModeAndIsUpgradedOnce) {
  WriteWholeFile(HistoryFileName, OldHeader + "\n" + L1 + "\n");
  WriteMemberFile({});
  ASSERT_EQ(chmod(HistoryFileName, 0640), 0);
  ASSERT_EQ(chown(HistoryFileName, 4321, 4322), 0) << "the test runs as root";
  ASSERT_EQ(VirtualRun(SessionOf("taro", 1)).exitCode, 0);
  struct stat status {};
  ASSERT_EQ(stat(HistoryFileName, &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0640u);
  EXPECT_EQ(status.st_uid, 4321u);
  EXPECT_EQ(status.st_gid, 4322u);
  std::string once = ReadWholeFile(HistoryFileName);
  auto next = SessionOf("taro", 1);
  VirtualLogDiskCalls(true);
  ASSERT_EQ(VirtualRun(next).exitCode, 0);
  ASSERT_FALSE(VirtualDiskCallLog().empty());
  for (const std::string& call : VirtualDiskCallLog())  // only the look for a copy to finish
    if (call != "lstat keydash.log.new") {
      EXPECT_EQ(call.find("keydash.log.new"), std::string::npos) << call;
    }
  std::string twice = ReadWholeFile(HistoryFileName);
  EXPECT_EQ(twice.substr(0, once.size()), once);
  EXPECT_EQ(LinesAfter(twice, 0).size(), 4u);
}

// A symbolic link or a hard link stays refused, and nothing is rewritten
// through it.
TEST_F(HistoryUpgradeTest, ALinkIsNeitherUpgradedNorWritten) {
  const std::string old = OldHeader + "\n" + L1 + "\n";
  WriteWholeFile("elsewhere.csv", old);
  for (bool hard : {false, true}) {
    std::filesystem::remove(HistoryFileName);
    if (hard) std::filesystem::create_hard_link("elsewhere.csv", HistoryFileName);
    else std::filesystem::create_symlink("elsewhere.csv", HistoryFileName);
    WriteMemberFile({});
    FreshProgram();
    ASSERT_EQ(VirtualRun(SessionOf("taro", 1)).exitCode, 0);
    EXPECT_NE(VirtualStandardError().find(hard ? "is a hard link" : "is a symbolic link"), std::string::npos);
    EXPECT_EQ(ReadWholeFile("elsewhere.csv"), old);
    EXPECT_EQ(std::filesystem::is_symlink(HistoryFileName), !hard);
  }
}

// A full disk while the new file is written: the history as it was, the
// game's line under the old header, the notice saying why; the next game
// brings it to the new header.
TEST_F(HistoryUpgradeTest, AFullDiskLeavesTheOldHeaderAndSaysSo) {
  const std::string old = OldHeader + "\n" + L1 + "\n";
  WriteWholeFile(HistoryFileName, old);
  WriteMemberFile({});
  auto first = SessionOf("taro", 1);
  VirtualLogDiskCalls(true);
  ASSERT_EQ(VirtualRun(first).exitCode, 0);
  long write = 0;
  for (size_t call = 0; call < VirtualDiskCallLog().size() && write == 0; ++call)
    if (VirtualDiskCallLog()[call].rfind("write keydash.log.new", 0) == 0) write = long(call + 1);
  ASSERT_GT(write, 0);
  WriteWholeFile(HistoryFileName, old);
  WriteMemberFile({});
  FreshProgram();
  auto program = SessionOf("taro", 1);
  VirtualFailDiskCall(write, ENOSPC);
  ASSERT_EQ(VirtualRun(program).exitCode, 0);
  EXPECT_EQ(VirtualStandardError(), "keydash: keydash.log keeps its older header: No space left on device\n");
  std::string now = ReadWholeFile(HistoryFileName);
  ASSERT_EQ(now.substr(0, old.size()), old);
  History history = ReadHistoryText(now);
  EXPECT_EQ(history.skippedLines, 0);
  EXPECT_EQ(history.games.size(), 2u);
  EXPECT_FALSE(std::filesystem::exists(HistoryReplacementName));
  EXPECT_EQ(UnpackRecords(ReadWholeFile(MemberFileName)).at(0).games, 1);
  FreshProgram();
  ASSERT_EQ(VirtualRun(SessionOf("taro", 1)).exitCode, 0);
  EXPECT_EQ(ReadWholeFile(HistoryFileName).rfind(OldHeader + Later + "\n", 0), 0u);
  EXPECT_EQ(ReadHistoryText(ReadWholeFile(HistoryFileName)).games.size(), 3u);
  // Two games in one run: the second upgrades, and the notice of the
  // first's failure is withdrawn.
  WriteWholeFile(HistoryFileName, old);
  FreshProgram();
  auto twoGames = SessionOf("taro", 2);
  VirtualFailDiskCall(write, ENOSPC);
  ASSERT_EQ(VirtualRun(twoGames).exitCode, 0);
  EXPECT_EQ(VirtualStandardError(), "");
  EXPECT_EQ(ReadWholeFile(HistoryFileName).rfind(OldHeader + Later + "\n", 0), 0u);
  EXPECT_EQ(ReadHistoryText(ReadWholeFile(HistoryFileName)).games.size(), 3u);
}

// A header the game cannot write under (without a column every history
// has had) is no older history: it is left as it is, and the game is not
// kept there, as before.
TEST_F(HistoryUpgradeTest, AHeaderWithoutAnOlderColumnIsLeftAsItIs) {
  const std::string old = "started,name,hits,misses,score\n" + L1 + "\n";
  WriteWholeFile(HistoryFileName, old);
  WriteMemberFile({});
  ASSERT_EQ(VirtualRun(SessionOf("taro", 1)).exitCode, 0);
  EXPECT_EQ(ReadWholeFile(HistoryFileName), old);
  EXPECT_EQ(VirtualStandardError(), "keydash: game not kept in keydash.log: keydash.log has no column miss_rate\n");
}

// The start of a failing run: the member file and an older history, in a
// folder with the sticky bit maybe another member's.
struct Start {
  const char* what;
  bool sticky;
};

// Longer than one read and one write of a copy, so that one cut short shows.
std::string ManyOldLines() {
  std::string text = OldHeader + "\n";
  while (text.size() < 150000) text += L1 + "\n" + L2 + "\n";
  return text;
}
const std::string OldHistory = ManyOldLines();

std::vector<VirtualFile> PutOldFiles(const Start& start) {
  WriteMemberFile({Taro()});
  WriteWholeFile(HistoryFileName, OldHistory);
  if (!start.sticky) return {};
  return VirtualFilesNamed({MemberFileName, HistoryFileName});
}

// A game of this version run, its file call `n` failing with `error` (or
// killed there: 0); n 0 fails nothing.
VirtualRunResult PlayFailing(const std::vector<VirtualFile>& others, long n, int error) {
  FreshProgram();
  auto program = SessionOf("taro", 1);
  VirtualFilesOfAnotherMember(others);
  if (n > 0 && error == 0) VirtualKillAtDiskCall(n);
  if (n > 0 && error != 0) VirtualFailDiskCall(n, error);
  VirtualRunResult run = VirtualRun(program);
  VirtualCloseDiskFiles();
  return run;
}

// The next game's finishing step, as it runs before its append.
void FinishAsTheNextGame(const std::vector<VirtualFile>& others, const std::string& what) {
  FreshProgram();
  VirtualFilesOfAnotherMember(others);
  std::string reason;
  VirtualRunResult run = VirtualRun([&reason] {
    if (!FinishHistoryCopy(reason)) reason = "failed: " + reason;
  });
  EXPECT_FALSE(run.exited) << what << run.failure;
  EXPECT_EQ(reason, "") << what;
}

class HistoryUpgradeFailureTest : public ::testing::TestWithParam<std::tuple<Start, int>> {};

TEST_P(HistoryUpgradeFailureTest, EveryFileCallOfTheGameLeavesTheHistoryOldOrNew) {
  const auto [start, error] = GetParam();
  std::string members, after;
  long calls = 0;
  std::vector<std::string> callLog;
  {
    TempDir directory;
    const std::vector<VirtualFile> others = PutOldFiles(start);
    FreshProgram();
    auto program = SessionOf("taro", 1);
    VirtualFilesOfAnotherMember(others);
    VirtualLogDiskCalls(true);
    VirtualRunResult run = VirtualRun(program);
    ASSERT_EQ(run.exitCode, 0) << run.failure;
    calls = VirtualDiskCallCount();
    callLog = VirtualDiskCallLog();
    members = ReadWholeFile(MemberFileName);
    after = ReadWholeFile(HistoryFileName);
    if (start.sticky) {  // the other member's file, copied into
      EXPECT_EQ(VirtualFilesNamed({HistoryFileName}).at(0).inode, others.at(1).inode);
    }
  }
  ASSERT_EQ(after.rfind(OldHeader + Later + "\n", 0), 0u);
  const std::string upgraded = after.substr(0, after.rfind('\n', after.size() - 2) + 1);
  std::string lineUnderOld = after.substr(upgraded.size());
  for (int field = FirstLaterColumn; field < HistoryColumnCount; ++field) lineUnderOld.erase(lineUnderOld.rfind(','));
  const std::set<std::string> wholes = {OldHistory, OldHistory + lineUnderOld + "\n", upgraded, after};
  for (long n = 1; n <= calls; ++n) {
    std::string what = "call " + std::to_string(n) + " (" + callLog[size_t(n - 1)] + ")";
    TempDir directory;
    const std::vector<VirtualFile> others = PutOldFiles(start);
    VirtualRunResult run = PlayFailing(others, n, error);
    std::string notice = VirtualStandardError();
    FinishAsTheNextGame(others, what);
    std::string now = ReadWholeFile(HistoryFileName);
    EXPECT_TRUE(wholes.count(now)) << what << ": the history is neither old nor new:\n" << now;
    // A run killed while it wrote the new file leaves it, unmarked, for the
    // next upgrade to write afresh; nothing else is left.
    if (std::filesystem::exists(HistoryReplacementName)) {
      std::string left = ReadWholeFile(HistoryReplacementName);
      EXPECT_EQ(left.find("keydash copy "), std::string::npos) << what << ": a copy left unfinished";
      if (error != 0) {
        EXPECT_EQ(left, "") << what << ": keydash.log.new left";
      }
    }
    if (error != 0 && run.exitCode == 0) {
      EXPECT_EQ(ReadWholeFile(MemberFileName), members) << what << ": the game is in keydash.mem";
      if (now != after) {
        EXPECT_NE(notice.find("keydash.log"), std::string::npos) << what << ": no notice\n" << now;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Failures, HistoryUpgradeFailureTest,
                         ::testing::Combine(::testing::Values(Start{"Plain", false}, Start{"Sticky", true}),
                                            ::testing::Values(EIO, ENOSPC, 0)),
                         [](const ::testing::TestParamInfo<std::tuple<Start, int>>& info) {
                           int error = std::get<1>(info.param);
                           return std::string(std::get<0>(info.param).what) +
                                  (error == EIO ? "EIO" : error == ENOSPC ? "ENOSPC" : "Kill");
                         });

}  // namespace
