// keydash-stats from its start, in virtual time: a failure below it, where
// the game would give its run-time error, names the program as every other
// message of keydash-stats does.

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "platform/virtual/Virtual.h"
#include "stats/StatsStartUp.h"
#include "tests/support/RecordFiles.h"
#include "tests/support/TempDir.h"

namespace {

const std::string History = std::string(KEYDASH_SOURCE_DIR) + "/tests/stats/history";

VirtualRunResult RunStatsCsv() {
  return VirtualRun([] { KeydashStatsMain({"--csv"}); });
}

TEST(StatsStartUp, AFailedLockOfTheMemberFileIsTheRunTimeErrorNamedByTheProgram) {
  TempDir dir;  // the folder of the game's files: the current one
  WriteWholeFile(dir.path + "/keydash.log", ReadWholeFile(History + "/keydash.log"));
  WriteWholeFile(dir.path + "/keydash.mem", ReadWholeFile(History + "/keydash.mem"));
  VirtualReset();
  VirtualSetTerminals(false, false);
  VirtualLogDiskCalls(true);
  ASSERT_EQ(RunStatsCsv().exitCode, 0);
  const std::vector<std::string>& calls = VirtualDiskCallLog();
  long lock = 0;
  while (lock < long(calls.size()) && calls[size_t(lock)].rfind("flock ", 0) != 0) ++lock;
  ASSERT_LT(lock, long(calls.size())) << "the member file is locked";

  VirtualReset();
  VirtualSetTerminals(false, false);
  VirtualFailDiskCall(lock + 1, ENOLCK);
  VirtualRunResult run = RunStatsCsv();
  EXPECT_EQ(run.exitCode, 162) << "a device failed otherwise";
  EXPECT_EQ(VirtualStandardOutput(), "");
  EXPECT_EQ(VirtualStandardError(), "keydash-stats: Runtime error 162 at 0001:0008.\n");
}

}  // namespace
