// The quiet append of the history of games: whole lines, the header once,
// and every file it must not write left exactly as it was.

#include "platform/FileAppend.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <functional>
#include <string>

#include "platform/Process.h"
#include "platform/virtual/Virtual.h"
#include "tests/support/ChildRun.h"
#include "tests/support/DirectorySnapshot.h"
#include "tests/support/RecordFiles.h"
#include "tests/support/TempDir.h"

namespace {

constexpr const char* Log = "keydash.log";
const std::string Header = "one,two\n";
const std::string Line = "1,2\n";

class FileAppendTest : public ::testing::Test {
 protected:
  void SetUp() override { VirtualReset(); }
  TempDir directory;
};

bool Append(std::string& reason) { return FileAppendLine(Log, Header, Line, reason); }

TEST_F(FileAppendTest, HeaderOnlyInFrontOfTheFirstLineAndALineCutShortIsEnded) {
  std::string reason;
  ASSERT_TRUE(Append(reason)) << reason;
  ASSERT_TRUE(Append(reason)) << reason;
  EXPECT_EQ(ReadWholeFile(Log), Header + Line + Line);
  // An empty file is new to the header; a last line without its line end
  // (cut short, or edited by hand) is ended so that the new one stands alone.
  WriteWholeFile(Log, "");
  ASSERT_TRUE(Append(reason)) << reason;
  EXPECT_EQ(ReadWholeFile(Log), Header + Line);
  WriteWholeFile(Log, Header + "1,");
  ASSERT_TRUE(Append(reason)) << reason;
  EXPECT_EQ(ReadWholeFile(Log), Header + "1,\n" + Line);
}

TEST_F(FileAppendTest, ALinkToAFileElsewhereIsFollowed) {
  TempDir elsewhere;
  WriteWholeFile(elsewhere.path + "/games.csv", Header);
  ASSERT_EQ(chdir(directory.path.c_str()), 0);
  ASSERT_EQ(symlink((elsewhere.path + "/games.csv").c_str(), Log), 0);
  std::string reason;
  ASSERT_TRUE(Append(reason)) << reason;
  EXPECT_EQ(ReadWholeFile(elsewhere.path + "/games.csv"), Header + Line);
}

// A history that cannot be written: the reason, and nothing written, made or
// cut anywhere (the directory and the one a link points into included).
struct Refusal {
  const char* what;
  std::function<void(const std::string& outside)> prepare;  // in the directory
  bool unprivileged;        // permissions must count (root ignores them)
  long sizeLimit;           // RLIMIT_FSIZE in bytes, 0 for none
  const char* reason;
};

std::ostream& operator<<(std::ostream& out, const Refusal& refusal) { return out << refusal.what; }

class FileAppendRefusal : public FileAppendTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(FileAppendRefusal, SaysWhyAndTouchesNothing) {
  const Refusal& refusal = GetParam();
  TempDir outside;
  ASSERT_EQ(chdir(directory.path.c_str()), 0);
  refusal.prepare(outside.path);
  std::string before = DirectorySnapshot(directory.path) + DirectorySnapshot(outside.path);
  chmod(directory.path.c_str(), refusal.unprivileged ? 0555 : 0755);
  long limit = refusal.sizeLimit;
  bool unprivileged = refusal.unprivileged;
  ChildRunResult result = RunInChild(
      [=] {
        if (limit > 0) {
          std::signal(SIGXFSZ, SIG_IGN);
          rlimit bytes{rlim_t(limit), rlim_t(limit)};
          if (setrlimit(RLIMIT_FSIZE, &bytes) != 0) return false;
        }
        return !unprivileged || geteuid() != 0 || (setgid(65534) == 0 && setuid(65534) == 0);
      },
      [] {
        std::string reason;
        bool done = Append(reason);
        ProcessWriteStandardError(reason);
        ProcessExit(done ? 0 : 1);
      });
  chmod(directory.path.c_str(), 0755);
  ASSERT_TRUE(result.ran);
  EXPECT_EQ(result.exitCode, 1) << "the append did not fail";
  EXPECT_EQ(result.standardError, refusal.reason);
  EXPECT_EQ(DirectorySnapshot(directory.path) + DirectorySnapshot(outside.path), before);
}

const std::string Existing = Header + std::string(200, '9') + "\n";

INSTANTIATE_TEST_SUITE_P(
    Histories, FileAppendRefusal,
    ::testing::Values(
        Refusal{"ReadOnlyDirectory", [](const std::string&) {}, true, 0, "Permission denied"},
        Refusal{"ReadOnlyFile",
                [](const std::string&) {
                  WriteWholeFile(Log, Existing);
                  chmod(Log, 0444);
                },
                true, 0, "Permission denied"},
        Refusal{"Directory", [](const std::string&) { mkdir(Log, 0755); }, false, 0, "keydash.log is a directory"},
        Refusal{"Fifo", [](const std::string&) { mkfifo(Log, 0666); }, false, 0,
                "keydash.log is not a regular file"},
        Refusal{"LinkToADevice", [](const std::string&) { ASSERT_EQ(symlink("/dev/null", Log), 0); }, false, 0,
                "keydash.log is not a regular file"},
        Refusal{"LinkToNothing",
                [](const std::string& outside) { ASSERT_EQ(symlink((outside + "/made.csv").c_str(), Log), 0); }, false, 0,
                "keydash.log is a symbolic link to nothing"},
        // The limit lets the first 2 bytes of the line in: they are cut off.
        Refusal{"FullDisk", [](const std::string&) { WriteWholeFile(Log, Existing); }, false,
                long(Existing.size()) + 2, "File too large"}),
    [](const ::testing::TestParamInfo<Refusal>& info) { return std::string(info.param.what); });

}  // namespace
