// How keydash-stats reads the game's files: the history's length under the
// member file's lock (a game being recorded meanwhile is seen whole once it
// is done, never as a cut line), then the history without the lock, in
// pieces: a game can record its result while a huge history is being read,
// and the memory stays small whatever the history's size.  Several
// histories merge into one.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

#include "records/MemberRecord.h"
#include "history/GameLine.h"
#include "history/StoredFiles.h"
#include "stats/StatsMain.h"
#include "tests/support/ChildRun.h"
#include "tests/support/RecordFiles.h"
#include "tests/support/Sanitizers.h"
#include "tests/support/StoredHistory.h"
#include "tests/support/TempDir.h"

namespace {

const std::string Fixture = std::string(KEYDASH_SOURCE_DIR) + "/tests/stats/history/keydash.log";

// The lines of the fixture history, its header first.
std::vector<std::string> FixtureLines() {
  std::vector<std::string> lines;
  std::string text = ReadWholeFile(Fixture);
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find('\n', at) + 1;
    lines.push_back(text.substr(at, end - at));
    at = end;
  }
  return lines;
}

void WriteMember(const std::string& path, const char* name) {
  MemberRecord member;
  member.name = name;
  WriteWholeFile(path, PackRecords({member}));
}

TEST(StoredFiles, AGameBeingRecordedIsSeenWholeOnceItsLockIsGiven) {
  TempDir dir;
  std::vector<std::string> lines = FixtureLines();
  std::string line = lines[1];
  WriteMember(dir.path + "/keydash.mem", "TARO    ");
  WriteWholeFile(dir.path + "/keydash.log", lines[0]);

  // The game's side: the lock held, half a line written, the rest later.
  int lock = open((dir.path + "/keydash.mem").c_str(), O_RDWR);
  ASSERT_EQ(flock(lock, LOCK_EX), 0);
  int log = open((dir.path + "/keydash.log").c_str(), O_WRONLY | O_APPEND);
  ASSERT_EQ(write(log, line.data(), line.size() / 2), ssize_t(line.size() / 2));

  std::atomic<bool> done{false};
  StoredHistory stored;
  std::thread reader([&] {
    stored = ReadStoredHistory(dir.path);
    done = true;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_FALSE(done) << "the length taken while a game held the lock";
  size_t rest = line.size() - line.size() / 2;
  ASSERT_EQ(write(log, line.data() + line.size() / 2, rest), ssize_t(rest));
  close(log);
  flock(lock, LOCK_UN);
  reader.join();
  close(lock);

  EXPECT_EQ(stored.problem, "");
  EXPECT_EQ(stored.history.games.size(), 1u);
  EXPECT_EQ(stored.history.skippedLines, 0);
  ASSERT_EQ(stored.members.size(), 1u);
  EXPECT_EQ(stored.members[0].name, "TARO    ");
}

TEST(StoredFiles, WithoutAMemberFileTheHistoryIsReadAllTheSame) {
  TempDir dir;
  WriteWholeFile(dir.path + "/keydash.log", ReadWholeFile(Fixture));
  StoredHistory stored = ReadStoredHistory(dir.path);
  ASSERT_TRUE(stored.opened) << stored.problem;
  EXPECT_TRUE(stored.historyFound);
  EXPECT_EQ(stored.history.games.size(), FixtureLines().size() - 1);
  EXPECT_TRUE(stored.members.empty());
}

TEST(StoredFiles, TheMemberFileGivesTheLastRecordOfEachName) {
  TempDir dir;
  MemberRecord taro, hanako, taroAgain;
  taro.name = "TARO    ";
  taro.games = 1;
  hanako.name = "HANAKO  ";
  taroAgain.name = "TARO    ";
  taroAgain.games = 7;
  WriteWholeFile(dir.path + "/keydash.mem", PackRecords({taro, hanako, taroAgain}) + "cut");
  StoredHistory stored = ReadStoredHistory(dir.path);
  ASSERT_TRUE(stored.opened);
  ASSERT_EQ(stored.members.size(), 2u);
  EXPECT_EQ(stored.members[0].name, "TARO    ");
  EXPECT_EQ(stored.members[0].games, 7) << "the last of the name, as the game finds it";
  EXPECT_EQ(stored.members[1].name, "HANAKO  ");
  EXPECT_FALSE(stored.historyFound);
}

// The sanitizers reserve terabytes of address space: no limit on it there.
constexpr bool AddressSpaceMayBeLimited = !BuiltWithSanitizers;

// Bytes the child has read so far (/proc/PID/io), -1 once it has ended
// (it is left to be waited for).
long long BytesRead(pid_t process) {
  siginfo_t ended {};
  if (waitid(P_PID, id_t(process), &ended, WEXITED | WNOHANG | WNOWAIT) != 0 || ended.si_pid == process) return -1;
  std::ifstream io("/proc/" + std::to_string(process) + "/io");
  std::string key;
  long long value = -1;
  while (io >> key >> value)
    if (key == "rchar:") return value;
  return -1;
}

// A history of `size` bytes taking no disk (a hole, all zeros: one line
// that never ends, so damaged) between two whole games, and a member file.
void WriteHugeHistory(const std::string& directory, off_t size) {
  std::vector<std::string> lines = FixtureLines();
  WriteMember(directory + "/keydash.mem", "TARO    ");
  std::string path = directory + "/keydash.log";
  WriteWholeFile(path, lines[0] + lines[1]);
  ASSERT_EQ(truncate(path.c_str(), size), 0);
  int log = open(path.c_str(), O_WRONLY | O_APPEND);
  ASSERT_GE(log, 0);
  ASSERT_EQ(write(log, "\n", 1), 1);  // the end of the line of zeros
  ASSERT_EQ(write(log, lines[2].data(), lines[2].size()), ssize_t(lines[2].size()));
  close(log);
}

struct Child {
  pid_t pid = -1;
  int out = -1;  // its standard output
};

// keydash-stats --csv in `directory`, its address space limited to 1 GiB
// (a history read whole would not fit), standard error to /dev/null.
Child StartStats(const std::string& directory) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return {};
  pid_t pid = fork();
  if (pid == 0) {
    if (AddressSpaceMayBeLimited) {
      struct rlimit limit {size_t(1) << 30, size_t(1) << 30};
      setrlimit(RLIMIT_AS, &limit);
    }
    dup2(pipeEnds[1], 1);
    int null = open("/dev/null", O_WRONLY);
    dup2(null, 2);
    close(pipeEnds[0]);
    if (chdir(directory.c_str()) != 0) _exit(126);
    execl(KEYDASH_STATS_BINARY, "keydash-stats", "--csv", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(pipeEnds[1]);
  return Child{pid, pipeEnds[0]};
}

// What became of keydash-stats --csv on a huge history, and of a game that
// tried to take the member file's lock while it was well into reading it
// (past every byte of the member file and the first line, 64 MiB in).
struct HugeRun {
  bool exited = false;
  int status = -1;
  std::string out;
  long peakKiB = 0;
  long long readBefore = 0, readAfter = 0;  // bytes the reader had read around the lock's try
  bool locked = false;                      // the lock taken at once (LOCK_NB)
  int lockError = 0;
};

HugeRun RunOnHugeHistory(off_t size) {
  TempDir dir;
  HugeRun run;
  WriteHugeHistory(dir.path, size);
  Child child = StartStats(dir.path);
  if (child.pid <= 0) return run;
  int member = open((dir.path + "/keydash.mem").c_str(), O_RDWR);
  while ((run.readBefore = BytesRead(child.pid)) >= 0 && run.readBefore < (64 << 20))
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  run.locked = flock(member, LOCK_EX | LOCK_NB) == 0;
  run.lockError = errno;
  run.readAfter = BytesRead(child.pid);
  if (run.locked) flock(member, LOCK_UN);
  close(member);
  run.out = ReadToEnd(child.out);
  close(child.out);
  int status = 0;
  struct rusage usage {};
  wait4(child.pid, &status, 0, &usage);
  run.exited = WIFEXITED(status);
  run.status = run.exited ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  run.peakKiB = usage.ru_maxrss;
  return run;
}

// The games on either side of the hole.
std::string GamesAroundTheHole() {
  std::vector<std::string> lines = FixtureLines();
  return lines[0] + lines[1] + lines[2];
}

TEST(StoredFiles, AHugeHistoryIsReadInBoundedMemory) {
  HugeRun run = RunOnHugeHistory(off_t(2) << 30);  // 2 GiB, twice the address space allowed
  EXPECT_TRUE(run.exited) << "ended by signal " << run.status - 128;
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, GamesAroundTheHole());
  EXPECT_LT(run.peakKiB, 64 << 10) << "peak memory in KiB";
}

// While keydash-stats is in the middle of the history, a game takes the
// member file's lock at once: it would have to wait if the reader held it.
TEST(StoredFiles, AGameTakesTheLockWhileTheHistoryIsRead) {
  constexpr off_t Size = off_t(512) << 20;  // fits the address space allowed, if read whole
  HugeRun run = RunOnHugeHistory(Size);
  ASSERT_GE(run.readBefore, 64 << 20) << "keydash-stats ended before it had read 64 MiB";
  ASSERT_GT(run.readAfter, 0) << "keydash-stats ended before the lock was tried";
  ASSERT_LT(run.readAfter, (long long)Size) << "the lock was tried once the history had been read";
  EXPECT_TRUE(run.locked) << "a game would wait for the reader: " << std::strerror(run.lockError);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, GamesAroundTheHole());
}

TEST(StoredFiles, ALineLongerThanAnyTheGameWritesIsSkippedWithoutBeingHeld) {
  std::vector<std::string> lines = FixtureLines();
  // A whole game with a column past the ones read, of 8 MiB: damaged.
  std::string game = lines[1].substr(0, lines[1].size() - 1) + ",";
  HistoryScan scan;
  long games = 0;
  GameEntry read;
  auto scanPiece = [&](std::string_view piece) {
    std::string_view line;
    while (NextHistoryLine(scan, piece, line)) games += ReadHistoryLine(scan, line, read) == LineKind::Game;
  };
  scanPiece(lines[0] + game);
  std::string piece(1 << 16, 'x');
  size_t mostHeld = 0;
  for (int i = 0; i < 128; ++i) {
    scanPiece(piece);
    mostHeld = std::max(mostHeld, scan.line.capacity());
  }
  scanPiece("\n" + lines[2]);
  EndHistoryScan(scan);
  EXPECT_EQ(games, 1);
  EXPECT_EQ(scan.skippedLines, 1);
  EXPECT_LE(mostHeld, 2 * MaxHistoryLineBytes) << "of 8 MiB";

  // The same game with a short extra column reads.
  EXPECT_EQ(ReadHistoryText(lines[0] + game + "later\n").games.size(), 1u);
}

// Two folders' histories share a line (the same started, name and score):
// merged, it counts once, and the games come in the order they started.
TEST(StoredFiles, TwoHistoriesMergeIntoOneWithASharedLineOnce) {
  TempDir dir;
  std::vector<std::string> lines = FixtureLines();
  ASSERT_EQ(mkdir((dir.path + "/a").c_str(), 0755), 0);
  ASSERT_EQ(mkdir((dir.path + "/b").c_str(), 0755), 0);
  WriteWholeFile(dir.path + "/a/keydash.log", lines[0] + lines[1] + lines[3] + lines[5]);
  WriteWholeFile(dir.path + "/b/keydash.log", lines[0] + lines[2] + lines[3] + lines[4]);
  WriteMember(dir.path + "/a/keydash.mem", "TARO    ");
  WriteMember(dir.path + "/b/keydash.mem", "HANAKO  ");

  StatsRun run;
  run.directory = dir.path;
  std::string out, err;
  EXPECT_EQ(RunStats({"--csv", "--log", "a/keydash.log", "--log", dir.path + "/b/keydash.log"}, run, out, err), 0);
  EXPECT_EQ(err, "");
  EXPECT_EQ(out, lines[0] + lines[1] + lines[2] + lines[3] + lines[4] + lines[5]);

  StoredHistory stored = ReadStoredHistory(dir.path, {"b/keydash.log", "a/keydash.log"});
  ASSERT_TRUE(stored.opened);
  EXPECT_EQ(stored.historiesRead, 2u);
  EXPECT_EQ(stored.history.games.size(), 5u);
  ASSERT_EQ(stored.members.size(), 1u);
  EXPECT_EQ(stored.members[0].name, "HANAKO  ") << "the member file beside the first history";

  // The same line twice in one history is two games.
  WriteWholeFile(dir.path + "/a/keydash.log", lines[0] + lines[1] + lines[1]);
  EXPECT_EQ(ReadStoredHistory(dir.path, {"a/keydash.log", "b/keydash.log"}).history.games.size(), 5u);

  out.clear(), err.clear();
  EXPECT_EQ(RunStats({"--log", "a/keydash.log", "--log", "c/keydash.log"}, run, out, err), 1);
  EXPECT_EQ(err, "keydash-stats: cannot read c/keydash.log: No such file or directory\n");
}

}  // namespace
