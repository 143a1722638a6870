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

// The header in front of the line in a new or empty file, as the history
// does it.
bool Append(std::string& reason) {
  AppendFile file;
  if (!FileAppendOpen(file, Log, "keydash.mem", reason)) return false;
  return FileAppendText(file, file.size == 0 ? Header + Line : Line, reason);
}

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

TEST_F(FileAppendTest, TheFirstLineIsReadWithoutItsLineEnd) {
  const struct {
    std::string text, first;
  } cases[] = {{"", ""}, {Header + Line, "one,two"}, {"a,b", "a,b"}, {"\n" + Line, ""},
               {std::string(70000, 'x'), std::string(65536, 'x')}};
  for (const auto& c : cases) {
    WriteWholeFile(Log, c.text);
    AppendFile file;
    std::string reason, first = "left over";
    ASSERT_TRUE(FileAppendOpen(file, Log, nullptr, reason)) << reason;
    EXPECT_EQ(file.size, long(c.text.size()));
    ASSERT_TRUE(FileAppendFirstLine(file, first, reason)) << reason;
    FileAppendClose(file);
    EXPECT_EQ(first.size(), c.first.size());
    EXPECT_EQ(first, c.first);
  }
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
                "keydash.log is a symbolic link"},
        Refusal{"LinkToNothing",
                [](const std::string& outside) { ASSERT_EQ(symlink((outside + "/made.csv").c_str(), Log), 0); }, false, 0,
                "keydash.log is a symbolic link"},
        // Any name of another file of the game, or of a file of the player's,
        // would get the line too.
        Refusal{"LinkToAFileElsewhere",
                [](const std::string& outside) {
                  WriteWholeFile(outside + "/.bashrc", Existing);
                  ASSERT_EQ(symlink((outside + "/.bashrc").c_str(), Log), 0);
                },
                false, 0, "keydash.log is a symbolic link"},
        Refusal{"LinkToTheMemberFile",
                [](const std::string&) {
                  WriteWholeFile("keydash.mem", std::string(84, 'm'));
                  ASSERT_EQ(symlink("keydash.mem", Log), 0);
                },
                false, 0, "keydash.log is a symbolic link"},
        Refusal{"HardLinkToTheMemberFile",
                [](const std::string&) {
                  WriteWholeFile("keydash.mem", std::string(84, 'm'));
                  ASSERT_EQ(link("keydash.mem", Log), 0);
                },
                false, 0, "keydash.log is a hard link"},
        Refusal{"HardLinkToAFileElsewhere",
                [](const std::string& outside) {
                  WriteWholeFile(outside + "/.bashrc", Existing);
                  ASSERT_EQ(link((outside + "/.bashrc").c_str(), Log), 0);
                },
                false, 0, "keydash.log is a hard link"},
        // The member file kept elsewhere through a link to the history.
        Refusal{"TheMemberFileIsALinkToIt",
                [](const std::string&) {
                  WriteWholeFile(Log, std::string(84, 'm'));
                  ASSERT_EQ(symlink(Log, "keydash.mem"), 0);
                },
                false, 0, "keydash.log is keydash.mem"},
        // The limit lets the first 2 bytes of the line in: they are cut off.
        Refusal{"FullDisk", [](const std::string&) { WriteWholeFile(Log, Existing); }, false,
                long(Existing.size()) + 2, "File too large"}),
    [](const ::testing::TestParamInfo<Refusal>& info) { return std::string(info.param.what); });

}  // namespace
