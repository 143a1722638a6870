// Several games in one directory at once: every process's records survive.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "platform/Virtual.h"
#include "records/History.h"
#include "records/MemberFile.h"
#include "tests/support/TempDir.h"

namespace {

constexpr int Players = 6;
constexpr int GamesEach = 25;
constexpr int Replacements = 40;

std::string PlayerName(int player) { return "PLAYER" + std::to_string(player) + " "; }
int16_t HitsOf(int player, int game) { return int16_t(100 + 10 * player + game); }
int16_t MissesOf(int player, int game) { return int16_t((player + game) % 4); }

// Start a child process that runs `program` in a virtual run and ends with
// 0, or with the run-time error number it met.
pid_t StartChild(const std::function<void()>& program) {
  pid_t child = fork();
  if (child == 0) {
    VirtualRunResult result = VirtualRun(program);
    _exit(result.exited ? (result.exitCode == 0 ? 98 : result.exitCode) : (result.failure.empty() ? 0 : 97));
  }
  return child;
}

// One player: look the name up and play, the whole round each time, as
// repeated runs of the program do.
void PlayAllGames(int player) {
  for (int game = 0; game < GamesEach; ++game) {
    CurrentMember = MemberRecord{};
    CurrentMember.name.Assign(PlayerName(player));
    MemberFound = false;
    HeldLastScore = 0;
    OpenMemberFile();
    FindMember();
    int16_t hits = HitsOf(player, game), misses = MissesOf(player, game);
    CurrentHistoryEntry = HistoryEntry{};
    CurrentHistoryEntry.hitsPerSecond[game % HistorySeconds] = hits;
    BeginGameRecord();
    RecordGameResult(hits, misses, int16_t(hits - misses));
  }
}

// What an import does to the file: write a new one beside it and rename it
// over the old one, holding the lock on the old one meanwhile.
void ReplaceFileRepeatedly() {
  for (int round = 0; round < Replacements; ++round) {
    CheckedFile old;
    OpenMemberFileLocked(old);
    std::string bytes(size_t(FileSize(old)), '\0');
    if (!bytes.empty()) FileRead(old, bytes.data(), bytes.size());
    CheckedFile replacement;
    FileCreate(replacement, FileId::MemberReplacement, "keydash.new");
    FileWriteText(replacement, bytes);
    FileClose(replacement);
    FileRename(FileId::MemberReplacement, "keydash.new", MemberFileName);
    FileClose(old);
    usleep(500);
  }
}

class MemberFileSharingTest : public ::testing::Test {
 protected:
  void SetUp() override { VirtualReset(); }
  TempDir directory;
};

TEST_F(MemberFileSharingTest, PlayersAtOnceKeepEveryRecordWholeWithItsOwnFigures) {
  std::vector<pid_t> children;
  for (int player = 0; player < Players; ++player) {
    children.push_back(StartChild([player] { PlayAllGames(player); }));
  }
  children.push_back(StartChild(ReplaceFileRepeatedly));
  for (pid_t child : children) {
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "child ended with " << (WIFEXITED(status) ? WEXITSTATUS(status) : -1);
  }

  std::ifstream in(MemberFileName, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), {});
  ASSERT_EQ(bytes.size(), size_t(Players * MemberRecordSize));
  std::map<std::string, MemberRecord> byName;
  for (size_t at = 0; at < bytes.size(); at += MemberRecordSize) {
    MemberRecord record = UnpackMemberRecord(reinterpret_cast<const uint8_t*>(bytes.data() + at));
    EXPECT_TRUE(byName.emplace(record.name.Str(), record).second) << "twice: " << record.name.Str();
  }
  for (int player = 0; player < Players; ++player) {
    ASSERT_EQ(byName.count(PlayerName(player)), 1u) << PlayerName(player);
    const MemberRecord& record = byName[PlayerName(player)];
    int32_t hits = 0, misses = 0, best = 0;
    for (int game = 0; game < GamesEach; ++game) {
      hits += HitsOf(player, game);
      misses += MissesOf(player, game);
      best = std::max(best, HitsOf(player, game) - MissesOf(player, game));
    }
    int last = HitsOf(player, GamesEach - 1) - MissesOf(player, GamesEach - 1);
    int previous = HitsOf(player, GamesEach - 2) - MissesOf(player, GamesEach - 2);
    EXPECT_EQ(record.games, GamesEach) << PlayerName(player);
    EXPECT_EQ(record.totalHits, hits) << PlayerName(player);
    EXPECT_EQ(record.totalMisses, misses) << PlayerName(player);
    EXPECT_EQ(record.bestScore, best) << PlayerName(player);
    EXPECT_EQ(record.lastScore, last) << PlayerName(player);
    EXPECT_EQ(record.previousScore, previous) << PlayerName(player);
    EXPECT_EQ(record.registered, "2026- 6-15") << PlayerName(player);
  }

  // The history: its header once, then every game's line whole.
  std::ifstream history(HistoryFileName, std::ios::binary);
  std::string header;
  ASSERT_TRUE(std::getline(history, header));
  EXPECT_EQ(header + "\n", HistoryHeader);
  std::map<std::string, int> lines;
  for (std::string line; std::getline(history, line);) ++lines[line + "\n"];
  for (int player = 0; player < Players; ++player) {
    for (int game = 0; game < GamesEach; ++game) {
      HistoryEntry entry;
      entry.hitsPerSecond[game % HistorySeconds] = HitsOf(player, game);
      int16_t hits = HitsOf(player, game), misses = MissesOf(player, game);
      std::string line = HistoryLine(entry, String8(PlayerName(player)), hits, misses, int16_t(hits - misses));
      EXPECT_EQ(lines[line], 1) << line;
      lines.erase(line);
    }
  }
  EXPECT_TRUE(lines.empty()) << lines.size() << " lines of no game, first: " << lines.begin()->first;
}

}  // namespace
