#include "app/Options.h"

#include <vector>

#include <ostream>

#include "app/StartUp.h"
#include "game/GameLoop.h"
#include "game/Ghost.h"
#include "platform/Video.h"
#include "tests/support/DirectorySnapshot.h"
#include "tests/support/Members.h"
#include "tests/support/RecordFiles.h"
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
// The arguments with every byte outside printable ASCII as \xNN.
void PrintTo(const CommandLineCase& c, std::ostream* out) {
  for (const char* a : c.args) {
    for (const char* at = a; *at != '\0'; ++at) {
      unsigned char byte = static_cast<unsigned char>(*at);
      if (byte >= 32 && byte < 127) {
        *out << *at;
      } else {
        static const char Hex[] = "0123456789abcdef";
        *out << "\\x" << Hex[byte >> 4] << Hex[byte & 15];
      }
    }
    *out << ' ';
  }
}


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
        CommandLineCase{{"-s", "-s", "x", "-m"}, CommandLineResult::Play, false, true, 1, "x"},
        // A name in the terminal's character set (UTF-8) becomes the codes a
        // typed name has: é is 130, a character without a code is dropped,
        // and the cut to 16 falls between characters, not bytes.
        CommandLineCase{{"Jos\xc3\xa9"}, CommandLineResult::Play, true, false, 1, "Jos\x82"},
        CommandLineCase{{"a\xe2\x82\xac\xe2\x96\x91" "b"}, CommandLineResult::Play, true, false, 1, "a\xb0" "b"},
        CommandLineCase{{"\xe5\xb1\xb1\xe7\x94\xb0"}, CommandLineResult::Play, true, false, 1, ""},
        CommandLineCase{{"abcdefghijklmno\xc3\xa9z"}, CommandLineResult::Play, true, false, 1, "abcdefghijklmno\x82"},
        CommandLineCase{{"\xc3\x89\xc3\x89\xc3\x89\xc3\x89\xc3\x89\xc3\x89\xc3\x89\xc3\x89\xc3\x89\xc3\x89"},
                        CommandLineResult::Play, true, false, 1, std::string(10, '\x90')},
        // Bytes that are no UTF-8 (a Latin-1 é) are no character either.
        CommandLineCase{{"\xe9t\xe9"}, CommandLineResult::Play, true, false, 1, "t"},
        // Control codes never enter a name: no escape sequence, tab or Delete.
        CommandLineCase{{"\x1b[31mred"}, CommandLineResult::Play, true, false, 1, "[31mred"},
        CommandLineCase{{"a\tb\x7f\x01\rc"}, CommandLineResult::Play, true, false, 1, "abc"}));

// -r, as -s and -m: only the character after "-" or "/" counts.
TEST_F(VirtualTest, RaceOptionIsReadAsTheOthersAre) {
  for (std::vector<const char*> args : {std::vector<const char*>{"keydash", "-r", "alice"},
                                        {"keydash", "/Race"}, {"keydash", "-RACE", "-s"}}) {
    ASSERT_EQ(ReadCommandLine(int(args.size()), args.data()), CommandLineResult::Play);
    EXPECT_TRUE(RaceOption) << args[1];
  }
  const char* plain[] = {"keydash", "-s", "alice"};
  ReadCommandLine(3, plain);
  EXPECT_FALSE(RaceOption);
}

// -g and -d as the others; each goes with -s, -m and the other, and a race
// refuses both (it has racers and lines of its own): the help instead.
TEST_F(VirtualTest, GhostAndDailyOptionsAreReadAsTheOthersAreAndARaceRefusesThem) {
  struct Case {
    std::vector<const char*> args;
    CommandLineResult result;
    bool ghost, daily;
  };
  const Case cases[] = {
      {{"-g", "alice"}, CommandLineResult::Play, true, false},
      {{"/Ghost", "-m"}, CommandLineResult::Play, true, false},
      {{"-DAY", "-s"}, CommandLineResult::Play, false, true},
      {{"-d", "-g", "alice"}, CommandLineResult::Play, true, true},
      {{"-s", "alice"}, CommandLineResult::Play, false, false},
      {{"-r", "-g"}, CommandLineResult::Help, true, false},
      {{"-d", "/r"}, CommandLineResult::Help, false, true},
  };
  for (const Case& c : cases) {
    std::vector<const char*> argv{"keydash"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    ASSERT_EQ(ReadCommandLine(int(argv.size()), argv.data()), c.result) << c.args[0] << ' ' << c.args[1];
    EXPECT_EQ(GhostAsked, c.ghost) << c.args[0] << ' ' << c.args[1];
    EXPECT_EQ(DailyOption, c.daily) << c.args[0] << ' ' << c.args[1];
  }
}

// -p as well, with -s and -m; with -r (a ranked race and an unranked
// practice minute at once), -g or -d (a practice minute draws its own words
// and races nobody) it asks for the help.
TEST_F(VirtualTest, PracticeOptionIsReadAsTheOthersAreAndRefusesARace) {
  for (std::vector<const char*> args : {std::vector<const char*>{"keydash", "-p", "alice"},
                                        {"keydash", "/Practice", "-m"}, {"keydash", "-s", "-PRACTISE"}}) {
    ASSERT_EQ(ReadCommandLine(int(args.size()), args.data()), CommandLineResult::Play);
    EXPECT_TRUE(PracticeOption) << args[1];
    EXPECT_FALSE(RaceOption);
  }
  for (const char* other : {"-r", "-g", "/d"}) {
    const char* both[] = {"keydash", "-p", other, "alice"};
    EXPECT_EQ(ReadCommandLine(4, both), CommandLineResult::Help) << other;
  }
  const char* plain[] = {"keydash", "-s", "alice"};
  ReadCommandLine(3, plain);
  EXPECT_FALSE(PracticeOption);
}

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

// Standard input or output that is no terminal: no game, no service mode.
struct NoTerminalCase {
  bool inputIsTerminal;
  bool outputIsTerminal;
  std::vector<const char*> args;
  const char* message;  // on standard error
};
void PrintTo(const NoTerminalCase& c, std::ostream* out) {
  *out << (c.inputIsTerminal ? "input " : "no input ") << (c.outputIsTerminal ? "output " : "no output ");
  for (const char* a : c.args) *out << a << ' ';
}

class NoTerminalTest : public StartUpTest, public ::testing::WithParamInterface<NoTerminalCase> {};

// A line on standard error and exit code 1 before anything is touched: the
// files (ALICE's last score stays 17, the dump is not imported), the display,
// the sound.
TEST_P(NoTerminalTest, EndsWithOneAndALineBeforeTouchingAnything) {
  const NoTerminalCase& c = GetParam();
  WriteWholeFile("keydash.mem", PackRecords({MakeMember({.name = "ALICE   ", .registered = "2026-06-01", .games = 3,
                                                         .totalHits = 600, .bestScore = 210, .lastScore = 17})}));
  WriteWholeFile("keydash.tmp", "ALICE   ,2026-06-01,3,600,0,210,150.0,18,17\r\n");
  const std::string before = DirectorySnapshot(dir.path);
  VirtualSetTerminals(c.inputIsTerminal, c.outputIsTerminal);
  std::vector<const char*> argv{"keydash"};
  argv.insert(argv.end(), c.args.begin(), c.args.end());
  VirtualRunResult run = VirtualRun([&] { KeydashMain(static_cast<int>(argv.size()), argv.data()); });
  EXPECT_TRUE(run.exited) << run.failure;
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(VirtualStandardError(), c.message);
  EXPECT_EQ(VirtualStandardOutput(), "");
  EXPECT_EQ(VideoGetMode(), ShellVideoMode);
  EXPECT_TRUE(VirtualSpeakerLog().empty());
  EXPECT_EQ(DirectorySnapshot(dir.path), before);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NoTerminalTest,
    ::testing::Values(
        NoTerminalCase{false, true, {"-s", "alice"}, "keydash: standard input is not a terminal\n"},
        NoTerminalCase{true, false, {"-s", "alice"}, "keydash: standard output is not a terminal\n"},
        NoTerminalCase{false, false, {}, "keydash: standard input is not a terminal\n"},
        NoTerminalCase{true, false, {"dumprec"}, "keydash: standard output is not a terminal\n"},
        NoTerminalCase{false, true, {"-s", "loadrec"}, "keydash: standard input is not a terminal\n"}));

// The help needs no terminal: printed to wherever standard output goes.
// Over ssh the game would sound in the host's room: it keeps silent (the
// speaker is never touched) and says why after the hand-back, unless
// KEYDASH_SOUND=on asks for the sound; -s says nothing.
struct SshCase {
  const char* connection;  // SSH_CONNECTION, or null for unset
  const char* tty;         // SSH_TTY
  const char* sound;       // KEYDASH_SOUND
  const char* option;      // -s, or null
  bool heard;
  bool told;
};
void PrintTo(const SshCase& c, std::ostream* out) {
  *out << (c.connection ? c.connection : "-") << " / " << (c.tty ? c.tty : "-") << " / "
       << (c.sound ? c.sound : "-") << " / " << (c.option ? c.option : "-");
}

class SshSoundTest : public StartUpTest, public ::testing::WithParamInterface<SshCase> {
 protected:
  void TearDown() override {
    for (const char* name : {"SSH_CONNECTION", "SSH_TTY", "KEYDASH_SOUND"}) unsetenv(name);
  }
};

TEST_P(SshSoundTest, PlaysSilentlyAndSaysWhyUnlessAsked) {
  const SshCase& c = GetParam();
  const std::pair<const char*, const char*> variables[] = {
      {"SSH_CONNECTION", c.connection}, {"SSH_TTY", c.tty}, {"KEYDASH_SOUND", c.sound}};
  for (const auto& [name, value] : variables)
    if (value != nullptr) setenv(name, value, 1);
  VirtualSetPlayer([] {
    if (VirtualScreenRow(12).find('_') != std::string::npos) VirtualType("\x1b");
    if (VirtualScreenRow(13).find("Try again? (Y/N)") != std::string::npos) VirtualType("n");
    if (VirtualScreenRow(1).find("RANKING") != std::string::npos) VirtualType("k");
  });
  std::vector<const char*> args = {"keydash", "taro"};
  if (c.option != nullptr) args.push_back(c.option);
  VirtualRunResult run = VirtualRun([&] { KeydashMain(int(args.size()), args.data()); });
  ASSERT_TRUE(run.exited) << run.failure;
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(!VirtualSpeakerLog().empty(), c.heard);
  EXPECT_EQ(VirtualStandardError(),
            c.told ? "keydash: no sound: the game runs over ssh (KEYDASH_SOUND=on plays it on this host's sound "
                     "card)\n"
                   : "");
}

INSTANTIATE_TEST_SUITE_P(
    Sessions, SshSoundTest,
    ::testing::Values(SshCase{nullptr, nullptr, nullptr, nullptr, true, false},
                      SshCase{"10.0.0.2 50022 10.0.0.1 22", nullptr, nullptr, nullptr, false, true},
                      SshCase{nullptr, "/dev/pts/3", nullptr, nullptr, false, true},
                      SshCase{"10.0.0.2 50022 10.0.0.1 22", "/dev/pts/3", "on", nullptr, true, false},
                      SshCase{"10.0.0.2 50022 10.0.0.1 22", nullptr, "yes", nullptr, false, true},
                      SshCase{"10.0.0.2 50022 10.0.0.1 22", nullptr, nullptr, "-s", false, false},
                      SshCase{"", "", nullptr, nullptr, true, false}));

TEST_F(StartUpTest, HelpNeedsNoTerminal) {
  VirtualSetTerminals(false, false);
  const char* argv[] = {"keydash", "-?"};
  VirtualRunResult run = VirtualRun([&] { KeydashMain(2, argv); });
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(VirtualStandardOutput().find("Usage: keydash [yourname] [options]\n"), std::string::npos);
  EXPECT_EQ(VirtualStandardError(), "");
}

}  // namespace
