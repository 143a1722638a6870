#include "app/Options.h"

#include <vector>

#include <ostream>

#include "platform/Video.h"
#include "tests/support/TempDir.h"
#include "tests/support/VirtualFixture.h"

namespace {

struct CommandLineCase {
  std::vector<const char*> args;
  CommandLineResult result;
  bool sound;
  bool mono;
  int names;
  std::string name;
};
void PrintTo(const CommandLineCase& c, std::ostream* out) { for (const char* a : c.args) *out << a << ' '; }


class CommandLineTest : public VirtualTest, public ::testing::WithParamInterface<CommandLineCase> {};

TEST_P(CommandLineTest, ReadsOptionsAndNames) {
  const CommandLineCase& c = GetParam();
  std::vector<const char*> argv{"keydash"};
  argv.insert(argv.end(), c.args.begin(), c.args.end());
  ASSERT_EQ(ReadCommandLine(static_cast<int>(argv.size()), argv.data()), c.result);
  if (c.result == CommandLineResult::Help) return;
  EXPECT_EQ(SoundOn, c.sound);
  EXPECT_EQ(MonoDisplay, c.mono);
  EXPECT_EQ(NameArgCount, c.names);
  EXPECT_EQ(TypedName.Str(), c.name);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLineTest,
    ::testing::Values(
        CommandLineCase{{}, CommandLineResult::Play, true, false, 0, ""},
        CommandLineCase{{"-s", "-m", "alice"}, CommandLineResult::Play, false, true, 1, "alice"},
        CommandLineCase{{"alice", "bob"}, CommandLineResult::Play, true, false, 2, "bob"},
        CommandLineCase{{"/Silent", "-MONO"}, CommandLineResult::Play, false, true, 0, ""},
        CommandLineCase{{"abcdefghijklmnopqrst"}, CommandLineResult::Play, true, false, 1, "abcdefghijklmnop"},
        CommandLineCase{{"-?"}, CommandLineResult::Help, true, false, 0, ""},
        CommandLineCase{{"-x"}, CommandLineResult::Help, true, false, 0, ""},
        CommandLineCase{{"alice", "-x", "-s"}, CommandLineResult::Help, true, false, 1, "alice"},
        CommandLineCase{{"-"}, CommandLineResult::Help, true, false, 0, ""},
        CommandLineCase{{"/"}, CommandLineResult::Help, true, false, 0, ""},
        CommandLineCase{{"-s", "-s", "x", "-m"}, CommandLineResult::Play, false, true, 1, "x"}));

class StartUpTest : public VirtualTest {
 protected:
  TempDir dir;
};

TEST_F(StartUpTest, HelpExitsWithOneBeforeTheDisplayIsTouched) {
  const char* argv[] = {"keydash", "alice", "-x", "-s"};
  VirtualRunResult run = VirtualRun([&] { KeydashMain(4, argv); });
  EXPECT_TRUE(run.exited);
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(VideoGetMode(), ShellVideoMode);
  EXPECT_NE(VirtualStandardOutput().find("Usage: keydash [yourname] [options]\n"), std::string::npos);
  EXPECT_TRUE(SoundOn) << "the -s after the bad option is never examined";
}

TEST_F(StartUpTest, OpensTheScreenWithTheCursorHiddenAndGivesTheModeBack) {
  const char* argv[] = {"keydash", "-s"};
  bool shownWhileTyping = false, hiddenAtConfirmation = false, answered = false;
  VirtualSetPlayer([&] {
    if (VideoGetMode() != TextVideoMode || answered) return;
    bool hidden = VideoCursorStart & CursorHiddenBit;
    if (VirtualScreenRow(17).find("OK? (Yes/No/Quit)") != std::string::npos) {
      hiddenAtConfirmation = hidden;
      VirtualType("q");
      answered = true;
    } else if (VirtualScreenRow(13).find("Your Name? ") != std::string::npos) {
      shownWhileTyping = !hidden;
    }
  });
  VirtualTypeSlowly("x\r", 100000, 100000);
  VirtualRunResult run = VirtualRun([&] { KeydashMain(2, argv); });
  EXPECT_TRUE(run.exited) << run.failure;
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_TRUE(shownWhileTyping);
  EXPECT_TRUE(hiddenAtConfirmation);
  EXPECT_EQ(VideoGetMode(), ShellVideoMode);
  EXPECT_EQ(VideoCursorStart & CursorHiddenBit, 0);
}

}  // namespace
