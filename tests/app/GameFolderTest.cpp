// KEYDASH_DIR names the folder of the game's files for both programs: a
// club's folder serves from anywhere, and a folder that cannot be entered
// is one line on standard error and status 1, before anything else.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "records/MemberFile.h"
#include "tests/support/ChildRun.h"
#include "tests/support/DirectorySnapshot.h"
#include "tests/support/RecordFiles.h"
#include "tests/support/TempDir.h"
#include "tests/support/Sessions.h"

namespace {

struct ProgramRun {
  int status = -1;
  std::string out, err;
};

// `binary` with `argument` in the current folder with KEYDASH_DIR set to
// `folder` (unset when null), standard input from /dev/null and the output
// to pipes, as the user without privileges when `unprivileged` and this is
// root.
ProgramRun RunProgram(const char* binary, const char* argument, const char* folder, bool unprivileged = false) {
  ProgramRun run;
  int out[2], err[2];
  if (pipe(out) != 0 || pipe(err) != 0) return run;
  pid_t child = fork();
  if (child == 0) {
    int none = open("/dev/null", O_RDONLY);
    dup2(none, 0);
    dup2(out[1], 1);
    dup2(err[1], 2);
    close(out[0]), close(err[0]), close(out[1]), close(err[1]);
    if (folder != nullptr) setenv("KEYDASH_DIR", folder, 1);
    if (unprivileged && geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(126);
    execl(binary, binary, argument, static_cast<char*>(nullptr));
    _exit(127);
  }
  close(out[1]), close(err[1]);
  run.out = ReadToEnd(out[0]);
  run.err = ReadToEnd(err[0]);
  close(out[0]), close(err[0]);
  run.status = WaitForExitStatus(child);
  return run;
}

struct Unusable {
  const char* what;
  const char* folder;  // relative to the test's folder
  const char* reason;
  bool unprivileged;  // root enters any folder
};

std::ostream& operator<<(std::ostream& out, const Unusable& c) { return out << c.what; }

class UnusableFolder : public ::testing::TestWithParam<Unusable> {
 protected:
  void SetUp() override {
    // Only the folder's own permissions may stop the user without privileges.
    ASSERT_EQ(chmod(directory.path.c_str(), 0755), 0);
    WriteWholeFile("a-file", "not a folder\n");
    ASSERT_EQ(mkdir("locked", 0700), 0);
    ASSERT_EQ(chmod("locked", 0600), 0);
    if (geteuid() == 0) {
      ASSERT_EQ(chown("locked", 65534, 65534), 0);
    }
  }
  void TearDown() override { chmod("locked", 0700); }  // so that it can be removed
  TempDir directory;
};

TEST_P(UnusableFolder, BothProgramsSaySoInOneLineAndTouchNothing) {
  const Unusable& c = GetParam();
  std::string before = DirectorySnapshot(directory.path);
  for (const char* binary : {KEYDASH_BINARY, KEYDASH_STATS_BINARY}) {
    std::string program = std::string(binary).substr(std::string(binary).rfind('/') + 1);
    ProgramRun run = RunProgram(binary, "taro", c.folder, c.unprivileged);
    EXPECT_EQ(run.status, 1) << program;
    EXPECT_EQ(run.out, "") << program;
    EXPECT_EQ(run.err, program + ": KEYDASH_DIR " + c.folder + ": " + c.reason + "\n");
    EXPECT_EQ(DirectorySnapshot(directory.path), before) << program;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Folders, UnusableFolder,
    ::testing::Values(Unusable{"Missing", "no/such/club", "No such file or directory", false},
                      Unusable{"AFile", "a-file", "Not a directory", false},
                      // Its owner may not enter it either: no search permission.
                      Unusable{"NoSearchPermission", "locked", "Permission denied", true}),
    [](const ::testing::TestParamInfo<Unusable>& info) { return std::string(info.param.what); });

// A game played from elsewhere keeps its files in the folder named, and
// keydash-stats finds them there, from anywhere too.
TEST(GameFolder, BothProgramsUseTheFolderFromAnywhere) {
  TempDir elsewhere;
  ASSERT_EQ(mkdir("club", 0755), 0);
  std::string club = elsewhere.path + "/club";
  ChildRunResult game = PlaySession("taro", 1, [&club] { return setenv("KEYDASH_DIR", club.c_str(), 1) == 0; });
  ASSERT_TRUE(game.ran);
  EXPECT_EQ(game.exitCode, 0) << game.standardError;
  std::vector<MemberRecord> members = UnpackRecords(ReadWholeFile(club + "/" + MemberFileName));
  ASSERT_EQ(members.size(), 1u);
  EXPECT_EQ(members[0].name, "TARO    ");
  for (const char* file : {"keydash.log", "keydash.rnk"}) {
    EXPECT_FALSE(ReadWholeFile(club + "/" + file).empty()) << file;
  }
  for (const auto& entry : std::filesystem::directory_iterator(elsewhere.path)) {
    EXPECT_EQ(entry.path().filename(), "club") << "outside the club's folder";
  }

  // A relative name is taken from the current folder, as by cd.
  ProgramRun stats = RunProgram(KEYDASH_STATS_BINARY, "taro", "club");
  EXPECT_EQ(stats.status, 0) << stats.err;
  EXPECT_NE(stats.out.find("TARO"), std::string::npos) << stats.out;
  EXPECT_EQ(stats.out.find("No history yet"), std::string::npos) << stats.out;
  // Unset or empty, it is the current folder, as always.
  for (const char* folder : {static_cast<const char*>(nullptr), ""}) {
    ProgramRun here = RunProgram(KEYDASH_STATS_BINARY, "taro", folder);
    EXPECT_EQ(here.status, 0) << here.err;
    EXPECT_NE(here.out.find("No history yet"), std::string::npos) << here.out;
  }
}

}  // namespace
