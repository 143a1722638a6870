#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>

#include "platform/Files.h"
#include "platform/virtual/Virtual.h"
#include "tests/support/RecordFiles.h"
#include "tests/support/TempDir.h"

namespace {

class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override { VirtualReset(); }
  TempDir directory;
};

// The run-time error text that ends a run of `program`.
std::string ErrorOf(const std::function<void()>& program) {
  VirtualRunResult result = VirtualRun(program);
  EXPECT_TRUE(result.exited);
  return VirtualStandardError();
}

TEST(FilesErrorNumbers, ErrnoMapsOntoTheDosNumbers) {
  const struct {
    int errnoValue;
    FileOp op;
    int dos;
  } cases[] = {
      {ENOENT, FileOp::Open, 2},   {ENOENT, FileOp::Create, 3}, {ENOTDIR, FileOp::Open, 3},
      {EMFILE, FileOp::Open, 4},   {ENFILE, FileOp::Create, 4}, {EACCES, FileOp::Open, 5},
      {EPERM, FileOp::Create, 5},  {EISDIR, FileOp::Open, 5},   {ENOSPC, FileOp::Write, 101},
      {EDQUOT, FileOp::Close, 101}, {EROFS, FileOp::Create, 150}, {EIO, FileOp::Write, 160},
      {EIO, FileOp::Read, 161},    {EIO, FileOp::Seek, 162},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DosErrorNumber(c.errnoValue, c.op), c.dos) << c.errnoValue << " op " << int(c.op);
  }
}

TEST_F(FilesTest, FailuresReportTheirNumberFileAndOperation) {
  EXPECT_EQ(ErrorOf([] {
              CheckedFile file;
              FileOpenForReading(file, FileId::Dump, "keydash.tmp");
            }),
            "Runtime error 002 at 0003:0001.\n");
  VirtualReset();
  EXPECT_EQ(ErrorOf([] {
              CheckedFile file;
              FileCreate(file, FileId::Ranking, "no-such-dir/keydash.rnk");
            }),
            "Runtime error 003 at 0002:0002.\n");
  VirtualReset();
  mkdir("keydash.mem", 0755);
  EXPECT_EQ(ErrorOf([] {
              CheckedFile file;
              FileOpenOrCreate(file, FileId::Member, "keydash.mem");
            }),
            "Runtime error 005 at 0001:0001.\n");
}

TEST_F(FilesTest, AShortReadIsError100AndReadSomeStopsAtTheEnd) {
  WriteWholeFile("data", std::string(50, 'a'));
  CheckedFile file;
  FileOpenForReading(file, FileId::Dump, "data");
  char buffer[64];
  EXPECT_EQ(FileReadSome(file, buffer, 30), 30u);
  EXPECT_EQ(FilePosition(file), 30);
  EXPECT_EQ(FileReadSome(file, buffer, 30), 20u);
  EXPECT_EQ(FileReadSome(file, buffer, 30), 0u);
  FileSeek(file, 10);
  EXPECT_EQ(ErrorOf([&] { FileRead(file, buffer, 41); }), "Runtime error 100 at 0003:0004.\n");
  EXPECT_EQ(file.descriptor, -1);  // closed on the way out
}

TEST_F(FilesTest, AWriteToAFullDiskIsError101) {
  CheckedFile file;
  FileOpenForUpdate(file, FileId::Ranking, "/dev/full");
  EXPECT_EQ(ErrorOf([&] { FileWriteText(file, "Ranking"); }), "Runtime error 101 at 0002:0005.\n");
}

TEST_F(FilesTest, OpenOrCreateKeepsAnExistingFileAndCreateEmptiesIt) {
  WriteWholeFile("keydash.mem", "abc");
  CheckedFile file;
  FileOpenOrCreate(file, FileId::Member, "keydash.mem");
  EXPECT_EQ(FileSize(file), 3);
  FileSeek(file, 3);
  FileWriteText(file, "de");
  FileClose(file);
  EXPECT_EQ(file.descriptor, -1);
  FileOpenOrCreate(file, FileId::Member, "keydash.mem");
  EXPECT_EQ(FileSize(file), 5);
  FileClose(file);
  FileCreate(file, FileId::Member, "keydash.mem");
  EXPECT_EQ(FileSize(file), 0);
  FileClose(file);
}

TEST_F(FilesTest, ALockTakenOnAReplacedFileMovesToTheNewOne) {
  WriteWholeFile("keydash.mem", "old");
  CheckedFile file;
  FileOpenForUpdate(file, FileId::Member, "keydash.mem");
  WriteWholeFile("keydash.new", "newer");
  ASSERT_EQ(std::rename("keydash.new", "keydash.mem"), 0);
  FileLockExclusive(file);
  EXPECT_EQ(FileSize(file), 5);
  struct stat opened {}, named {};
  fstat(file.descriptor, &opened);
  stat("keydash.mem", &named);
  EXPECT_EQ(opened.st_ino, named.st_ino);
  // The lock is really held: another open file description cannot take it.
  int other = open("keydash.mem", O_RDWR);
  EXPECT_NE(flock(other, LOCK_EX | LOCK_NB), 0);
  FileClose(file);
  EXPECT_EQ(flock(other, LOCK_EX | LOCK_NB), 0);
  close(other);
}

TEST_F(FilesTest, ALockedFileThatWasRemovedIsCreatedAgainWhenItMayBe) {
  CheckedFile file;
  FileOpenOrCreate(file, FileId::Member, "keydash.mem");
  unlink("keydash.mem");
  FileLockExclusive(file);
  EXPECT_TRUE(FileExists("keydash.mem"));
  FileClose(file);

  FileOpenForUpdate(file, FileId::Member, "keydash.mem");
  unlink("keydash.mem");
  EXPECT_EQ(ErrorOf([&] { FileLockExclusive(file); }), "Runtime error 002 at 0001:0001.\n");
}

}  // namespace
