// keydash-stats reads the history under the member file's lock: a game
// being recorded in another terminal (holding the lock while it appends its
// line) is seen whole once it is done, never as a cut line.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "records/MemberRecord.h"
#include "stats/HistoryReader.h"
#include "stats/StoredFiles.h"
#include "tests/support/RecordFiles.h"
#include "tests/support/TempDir.h"

namespace {

const std::string Fixture = std::string(KEYDASH_SOURCE_DIR) + "/tests/stats/history/keydash.log";

TEST(StoredFiles, AGameBeingRecordedIsSeenWholeOnceItsLockIsGiven) {
  TempDir dir;
  std::string history = ReadWholeFile(Fixture);
  size_t secondLine = history.find('\n') + 1;
  size_t thirdLine = history.find('\n', secondLine) + 1;
  std::string line = history.substr(secondLine, thirdLine - secondLine);
  MemberRecord member;
  member.name = "TARO    ";
  WriteWholeFile(dir.path + "/keydash.mem", PackRecords({member}));
  WriteWholeFile(dir.path + "/keydash.log", history.substr(0, secondLine));

  // The game's side: the lock held, half a line written, the rest later.
  int lock = open((dir.path + "/keydash.mem").c_str(), O_RDWR);
  ASSERT_EQ(flock(lock, LOCK_EX), 0);
  int log = open((dir.path + "/keydash.log").c_str(), O_WRONLY | O_APPEND);
  ASSERT_EQ(write(log, line.data(), line.size() / 2), ssize_t(line.size() / 2));

  std::atomic<bool> done{false};
  StoredFiles files;
  std::thread reader([&] {
    files = ReadStoredFiles(dir.path);
    done = true;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_FALSE(done) << "read while a game held the lock";
  size_t rest = line.size() - line.size() / 2;
  ASSERT_EQ(write(log, line.data() + line.size() / 2, rest), ssize_t(rest));
  close(log);
  flock(lock, LOCK_UN);
  reader.join();
  close(lock);

  History read = ReadHistoryText(files.historyText);
  EXPECT_EQ(read.games.size(), 1u);
  EXPECT_EQ(read.skippedLines, 0);
  ASSERT_EQ(files.members.size(), 1u);
  EXPECT_EQ(files.members[0].name, "TARO    ");
}

TEST(StoredFiles, WithoutAMemberFileTheHistoryIsReadAllTheSame) {
  TempDir dir;
  WriteWholeFile(dir.path + "/keydash.log", ReadWholeFile(Fixture));
  StoredFiles files = ReadStoredFiles(dir.path);
  EXPECT_TRUE(files.historyFound);
  EXPECT_EQ(files.historyError, "");
  EXPECT_EQ(files.historyText, ReadWholeFile(Fixture));
  EXPECT_TRUE(files.members.empty());
}

}  // namespace
