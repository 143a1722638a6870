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

#include "platform/virtual/Virtual.h"
#include "history/GameLine.h"
#include "history/HistoryAppend.h"
#include "game/GameEnd.h"
#include "records/MemberFile.h"
#include "tests/support/Members.h"
#include "tests/support/RecordFiles.h"
#include "tests/support/TempDir.h"
#include "timesound/Clocks.h"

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
    BeginGameRecord(DateStamp());
    RecordGame(hits, misses, int16_t(hits - misses));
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

// A player in a process of its own that takes one step of a run of the
// program at each command, so that a test can interleave it with others.
class PlayerProcess {
 public:
  enum Step : char { LookUp = 'L', Begin = 'B', Result = 'R' };

  explicit PlayerProcess(const std::string& name) {
    int commands[2], replies[2];
    if (pipe(commands) != 0 || pipe(replies) != 0) return;
    child_ = fork();
    if (child_ == 0) {
      // Only its own two ends: another player's, held here, would keep that
      // one from seeing the end of its commands.
      for (int descriptor = 3; descriptor < 1024; ++descriptor) {
        if (descriptor != commands[0] && descriptor != replies[1]) close(descriptor);
      }
      _exit(Serve(name, commands[0], replies[1]));
    }
    close(commands[0]);
    close(replies[1]);
    commands_ = commands[1];
    replies_ = replies[0];
  }
  ~PlayerProcess() { Finish(); }
  PlayerProcess(const PlayerProcess&) = delete;
  PlayerProcess& operator=(const PlayerProcess&) = delete;

  // Start a step (a game's result with its hits and misses).
  void Send(Step step, int16_t hits = 0, int16_t misses = 0) {
    Command command{step, hits, misses};
    ssize_t sent = write(commands_, &command, sizeof command);
    EXPECT_EQ(sent, ssize_t(sizeof command));
  }
  // Wait for the step to end; false when the process ended instead.
  bool Done() {
    char reply = 0;
    return read(replies_, &reply, 1) == 1;
  }
  bool Take(Step step, int16_t hits = 0, int16_t misses = 0) {
    Send(step, hits, misses);
    return Done();
  }
  // End the process: 0, or the run-time error it ended with.
  int Finish() {
    if (child_ <= 0) return -1;
    close(commands_);
    close(replies_);
    int status = 0;
    waitpid(child_, &status, 0);
    child_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  struct Command {
    Step step;
    int16_t hits, misses;
  };

  static int Serve(const std::string& name, int commands, int replies) {
    VirtualRunResult result = VirtualRun([&] {
      HeldLastScore = 0;
      for (Command command; read(commands, &command, sizeof command) == sizeof command;) {
        if (command.step == LookUp) {
          CurrentMember = MemberRecord{};
          CurrentMember.name.Assign(name);
          MemberFound = false;
          OpenMemberFile();
          FindMember();
        } else if (command.step == Begin) {
          BeginGameRecord(DateStamp());
        } else {
          RecordGame(command.hits, command.misses, int16_t(command.hits - command.misses));
        }
        if (write(replies, "k", 1) != 1) return;
      }
    });
    return result.exited ? result.exitCode : (result.failure.empty() ? 0 : 97);
  }

  pid_t child_ = -1;
  int commands_ = -1, replies_ = -1;
};

MemberRecord Member(const char* name, int16_t games, int16_t last, int16_t previous) {
  return MakeMember({.name = name, .registered = "2001- 2- 3", .games = games, .totalHits = games * 120,
                     .totalMisses = games * 2, .bestScore = 200, .recentAverage = (last + previous) / 2.0,
                     .lastScore = last, .previousScore = previous});
}

// What an import does: the new file is written beside the old one and
// renamed over it.
void PutInPlace(const std::vector<MemberRecord>& records) {
  WriteWholeFile("keydash.new", PackRecords(records));
  ASSERT_EQ(std::rename("keydash.new", MemberFileName), 0);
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
  EXPECT_EQ(header + "\n", HistoryHeaderLine());
  std::map<std::string, int> lines;
  for (std::string line; std::getline(history, line);) ++lines[line + "\n"];
  for (int player = 0; player < Players; ++player) {
    for (int game = 0; game < GamesEach; ++game) {
      HistoryEntry entry;
      entry.hitsPerSecond[game % HistorySeconds] = HitsOf(player, game);
      int16_t hits = HitsOf(player, game), misses = MissesOf(player, game);
      std::string line = GameLine(GameOfEntry(entry, String8(PlayerName(player)), hits, misses, int16_t(hits - misses))) + "\n";
      EXPECT_EQ(lines[line], 1) << line;
      lines.erase(line);
    }
  }
  EXPECT_TRUE(lines.empty()) << lines.size() << " lines of no game, first: " << lines.begin()->first;
}

// TARO, record 1 of (HANAKO, TARO), plays one game of 130 hits and 4 misses
// while an import puts `imported` in place before the game's `step`: done
// before the step starts, or while the player waits for the import's lock.
// Returns the player's exit code: 0, or the run-time error it ended with.
int PlayThroughImport(const std::vector<MemberRecord>& imported, PlayerProcess::Step step, bool waitsForTheLock,
                      const MemberRecord& hanako, const MemberRecord& taro) {
  WriteWholeFile(MemberFileName, PackRecords({hanako, taro}));
  PlayerProcess player("TARO    ");
  if (!player.Take(PlayerProcess::LookUp)) return player.Finish();
  if (step == PlayerProcess::Result && !player.Take(PlayerProcess::Begin)) return player.Finish();
  if (waitsForTheLock) {
    CheckedFile old;
    OpenMemberFileLocked(old);
    player.Send(step, 130, 4);
    usleep(50000);
    PutInPlace(imported);
    FileClose(old);
  } else {
    PutInPlace(imported);
    player.Send(step, 130, 4);
  }
  if (player.Done() && step == PlayerProcess::Begin) player.Take(PlayerProcess::Result, 130, 4);
  return player.Finish();
}

// An import replaces the file during a game: the player's record number is
// someone else's in the new file, or beyond its end.  The game goes to the
// last record of the player's name in the new file, or is appended to it
// when it has none, whether the import came before the game's first write
// or before its last, and whether the player waited for the import's lock.
TEST_F(MemberFileSharingTest, AGameDuringAnImportGoesToThePlayersRecordInTheNewFile) {
  const MemberRecord taro = Member("TARO    ", 5, 95, 85), hanako = Member("HANAKO  ", 9, 70, 60);
  const MemberRecord importedTaro = Member("TARO    ", 20, 61, 50), jiro = Member("JIRO    ", 7, 40, 30);
  struct Case {
    const char* what;
    std::vector<MemberRecord> imported;
    long playersRecord;  // where the game must go in the new file
  };
  const std::vector<Case> cases = {
      {"moved to the front", {importedTaro, hanako}, 0},
      {"twice, the later one is the player's", {importedTaro, jiro, importedTaro, hanako}, 2},
      {"not in the new file", {hanako}, 1},
  };
  for (const Case& c : cases) {
    for (PlayerProcess::Step step : {PlayerProcess::Begin, PlayerProcess::Result}) {
      for (bool waitsForTheLock : {false, true}) {
        SCOPED_TRACE(std::string(c.what) + (step == PlayerProcess::Begin ? ", before the game begins" : ", before its result") +
                     (waitsForTheLock ? ", while the player waits for the lock" : ""));
        TempDir here;
        EXPECT_EQ(PlayThroughImport(c.imported, step, waitsForTheLock, hanako, taro), 0);

        std::vector<MemberRecord> expected = c.imported;
        const MemberRecord base = size_t(c.playersRecord) < expected.size() ? expected[c.playersRecord] : taro;
        if (size_t(c.playersRecord) == expected.size()) expected.push_back(taro);
        std::vector<MemberRecord> stored = UnpackRecords(ReadWholeFile(MemberFileName));
        if (stored.size() != expected.size()) {
          ADD_FAILURE() << stored.size() << " records, not " << expected.size();
          continue;
        }
        for (size_t i = 0; i < stored.size(); ++i) {
          if (long(i) == c.playersRecord) continue;
          EXPECT_EQ(PackRecords({stored[i]}), PackRecords({expected[i]})) << "record " << i << " changed";
        }
        const MemberRecord& played = stored[size_t(c.playersRecord)];
        EXPECT_EQ(played.name, "TARO    ");
        EXPECT_EQ(played.registered, base.registered);
        EXPECT_EQ(played.games, base.games + 1);
        EXPECT_EQ(played.totalHits, base.totalHits + 130);
        EXPECT_EQ(played.totalMisses, base.totalMisses + 4);
        EXPECT_EQ(played.lastScore, 126);
        EXPECT_EQ(played.previousScore, base.lastScore);
      }
    }
  }
}

// Both players look their name up, then both begin, before either game
// ends.
bool LookUpAndBeginTogether(PlayerProcess& first, PlayerProcess& second) {
  return first.Take(PlayerProcess::LookUp) && second.Take(PlayerProcess::LookUp) &&
         first.Take(PlayerProcess::Begin) && second.Take(PlayerProcess::Begin);
}

// Two games of one name at once (two guests): the one that ends second
// finds the first one's score stored as the last one and keeps it, so no
// score drops out of the recent average.
TEST_F(MemberFileSharingTest, TwoGamesOfOneNameAtOnceKeepBothScores) {
  WriteWholeFile(MemberFileName, PackRecords({Member("GUEST   ", 5, 80, 70)}));
  PlayerProcess first("GUEST   "), second("GUEST   ");
  ASSERT_TRUE(LookUpAndBeginTogether(first, second));
  ASSERT_TRUE(first.Take(PlayerProcess::Result, 93, 3));
  MemberRecord afterFirst = UnpackRecords(ReadWholeFile(MemberFileName)).at(0);
  EXPECT_EQ(afterFirst.lastScore, 90);
  EXPECT_EQ(afterFirst.previousScore, 80);
  EXPECT_EQ(FormatFixed(afterFirst.recentAverage, 0, 2), "80.00");  // (90 + 80 + 70) / 3
  ASSERT_TRUE(second.Take(PlayerProcess::Result, 102, 2));
  EXPECT_EQ(first.Finish(), 0);
  EXPECT_EQ(second.Finish(), 0);

  MemberRecord stored = UnpackRecords(ReadWholeFile(MemberFileName)).at(0);
  EXPECT_EQ(stored.games, 7);
  EXPECT_EQ(stored.lastScore, 100);
  EXPECT_EQ(stored.previousScore, 90);
  EXPECT_EQ(FormatFixed(stored.recentAverage, 0, 2), "90.00");  // (100 + 90 + 80) / 3
}

// Two players of a name the file does not hold yet: both looked it up before
// either began.  The one who begins second finds the record the first
// appended meanwhile and plays on it, so the name keeps one record and
// both games.
TEST_F(MemberFileSharingTest, TwoNewPlayersOfOneNameAtOnceShareOneRecord) {
  WriteWholeFile(MemberFileName, PackRecords({Member("HANAKO  ", 5, 80, 70)}));
  PlayerProcess first("GUEST   "), second("GUEST   ");
  ASSERT_TRUE(LookUpAndBeginTogether(first, second));
  ASSERT_TRUE(first.Take(PlayerProcess::Result, 93, 3));
  ASSERT_TRUE(second.Take(PlayerProcess::Result, 102, 2));
  EXPECT_EQ(first.Finish(), 0);
  EXPECT_EQ(second.Finish(), 0);

  std::vector<MemberRecord> stored = UnpackRecords(ReadWholeFile(MemberFileName));
  ASSERT_EQ(stored.size(), 2u);
  EXPECT_EQ(PackRecords({stored[0]}), PackRecords({Member("HANAKO  ", 5, 80, 70)}));
  EXPECT_EQ(stored[1].name.Str(), "GUEST   ");
  EXPECT_EQ(stored[1].games, 2);
  EXPECT_EQ(stored[1].totalHits, 195);
  EXPECT_EQ(stored[1].lastScore, 100);
  EXPECT_EQ(stored[1].previousScore, 90);
  EXPECT_EQ(FormatFixed(stored[1].recentAverage, 0, 2), "95.00");
}

}  // namespace
