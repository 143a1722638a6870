// The real game in a real terminal (tmux): the title screen in its colours
// and blink at 80x25 and 80x24 with the cursor at the name prompt, the
// notice of a too small terminal, and the terminal handed back usable after
// the player quits and after each signal that ends the game.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "records/MemberRecord.h"
#include "tests/support/TmuxSession.h"
#include "tests/support/RecordFiles.h"
#include "tests/support/TempDir.h"

namespace {

// Colour numbers as the terminal reports them (ANSI order, not the PC's).
constexpr int AnsiBlack = 0, AnsiGreen = 2, AnsiBrown = 3, AnsiMagenta = 5, AnsiCyan = 6, AnsiLightGrey = 7;

const char* const TitleBar =
    " Hey! Welcome to the QUEXA-OLYMPIC !! ----------------------------------------- ";

// The command line of the game in the pane, with TERM and a UTF-8 locale.
std::string GameCommand(const std::string& term, const std::string& arguments = "") {
  return "env TERM=" + term + " LANG=C.UTF-8 LC_ALL=C.UTF-8 " + ShellQuote(KEYDASH_BINARY) +
         (arguments.empty() ? "" : " " + arguments);
}

// True when `stty -a` lists the flag switched on ("echo", not "-echo").
bool SttyFlagOn(const std::string& stty, const std::string& flag) {
  size_t at = 0;
  while ((at = stty.find(flag, at)) != std::string::npos) {
    bool startsWord = at == 0 || stty[at - 1] == ' ' || stty[at - 1] == '\n' || stty[at - 1] == ';';
    size_t end = at + flag.size();
    bool endsWord = end == stty.size() || stty[end] == ' ' || stty[end] == '\n' || stty[end] == ';';
    if (startsWord && endsWord) return true;
    at = end;
  }
  return false;
}

// The terminal as a shell needs it after the game: cooked input with echo,
// the cursor shown, the normal screen back.
void ExpectTerminalHandedBack(const TmuxSession& tmux) {
  std::string stty = tmux.SttyAfterwards();
  EXPECT_TRUE(SttyFlagOn(stty, "echo")) << stty;
  EXPECT_TRUE(SttyFlagOn(stty, "icanon")) << stty;
  EXPECT_TRUE(SttyFlagOn(stty, "icrnl")) << stty;
  EXPECT_TRUE(SttyFlagOn(stty, "isig")) << stty;
  EXPECT_EQ(tmux.Format("#{cursor_flag}"), "1");
  EXPECT_EQ(tmux.Format("#{alternate_on}"), "0");
  EXPECT_EQ(tmux.CaptureText().find("QUEXA"), std::string::npos) << tmux.CaptureText();
}

bool IsLightGrey(const CapturedCell& cell) { return cell.foreground == AnsiLightGrey || cell.foreground == -1; }
bool IsBlack(int background) { return background == AnsiBlack || background == -1; }

// Every cell of a text in the colours of one attribute (light grey and black
// may also come as the terminal's defaults).
void ExpectLooks(const CapturedScreen& screen, int column, int row, const std::string& text, int foreground,
                 int background, bool blink) {
  EXPECT_EQ(TextAt(screen, column, row, static_cast<int>(text.size())), text) << "row " << row;
  for (int i = 0; i < static_cast<int>(text.size()); ++i) {
    CapturedCell cell = CellAt(screen, column + i, row);
    if (foreground == AnsiLightGrey) {
      EXPECT_TRUE(IsLightGrey(cell)) << "column " << column + i << " row " << row;
    } else {
      EXPECT_EQ(cell.foreground, foreground) << "column " << column + i << " row " << row;
    }
    if (background == AnsiBlack) {
      EXPECT_TRUE(IsBlack(cell.background)) << "column " << column + i << " row " << row;
    } else {
      EXPECT_EQ(cell.background, background) << "column " << column + i << " row " << row;
    }
    EXPECT_EQ(cell.blink, blink) << "column " << column + i << " row " << row;
    EXPECT_FALSE(cell.reverse) << "column " << column + i << " row " << row;
  }
}

class GameInTerminal : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  }
  // Starts the game and waits for its title screen and name prompt.
  void StartAtTitle(TmuxSession& tmux, int height, const std::string& term = "screen",
                    const std::string& arguments = "-s") {
    ASSERT_TRUE(tmux.Start(80, height, GameCommand(term, arguments)));
    ASSERT_TRUE(tmux.WaitForText("Your Name?")) << tmux.CaptureText();
  }
  // Quits with keys: a name, then Q at the confirmation; exit code 0.
  static void QuitAtTheConfirmation(TmuxSession& tmux) {
    tmux.SendKeys("alice Enter");
    ASSERT_TRUE(tmux.WaitForText("OK? (Yes/No/Quit)")) << tmux.CaptureText();
    tmux.SendKeys("q");
    EXPECT_EQ(tmux.WaitForExitStatus(), 0) << tmux.CaptureText();
  }
  TempDir dir;
};

// The title screen in colour, checked cell by cell where its looks differ.
void ExpectColourTitle(const CapturedScreen& screen) {
  ExpectLooks(screen, 1, 1, std::string(TitleBar).substr(0, 79), AnsiBlack, AnsiGreen, false);
  int strokes = 0;
  for (int row = 3; row <= 7; ++row)
    for (int column = 12; column <= 79; ++column) {
      CapturedCell cell = CellAt(screen, column, row);
      if (cell.character == "#" || cell.character == "/") {
        ++strokes;
        EXPECT_EQ(cell.foreground, AnsiCyan) << column << "," << row;
      }
    }
  EXPECT_GT(strokes, 50);  // the frame alone has 27
  EXPECT_EQ(CellAt(screen, 79, 3).character, "/");
  ExpectLooks(screen, 3, 3, "Return of", AnsiLightGrey, AnsiBlack, false);
  ExpectLooks(screen, 2, 9, "Includes more than 2,800 Roman Japanese words. Takes only 1 minute to play.",
              AnsiGreen, AnsiBlack, false);
  ExpectLooks(screen, 24, 10, "Now, let's enjoy TYPING as a SPORT!!", AnsiBrown, AnsiBlack, true);
  ExpectLooks(screen, 42, 11, "... It's simple, and quite effective.", AnsiGreen, AnsiBlack, false);
  ExpectLooks(screen, 4, 21, "Usage: keydash [yourname] [options]", AnsiLightGrey, AnsiBlack, false);
  ExpectLooks(screen, 4, 24, "         -? for help", AnsiLightGrey, AnsiBlack, false);
  ExpectLooks(screen, 62, 24, "KEYDASH version1.0", AnsiMagenta, AnsiBlack, false);
}

// The name prompt "Your Name? " at column 28 of row 13 leaves the cursor,
// shown, just after it (tmux counts from 0).
void ExpectCursorAtNamePrompt(const TmuxSession& tmux) {
  EXPECT_EQ(tmux.Format("#{cursor_flag}"), "1");
  EXPECT_EQ(tmux.Format("#{cursor_x},#{cursor_y}"), "38,12");
}

TEST_F(GameInTerminal, TitleScreenAt80x25InColourThenQuitEndsWithZero) {
  TmuxSession tmux(dir.path);
  StartAtTitle(tmux, 25);
  ExpectColourTitle(ParseCapture(tmux.Capture()));
  ExpectCursorAtNamePrompt(tmux);
  EXPECT_EQ(tmux.Format("#{alternate_on}"), "1");
  QuitAtTheConfirmation(tmux);
  ExpectTerminalHandedBack(tmux);
}

TEST_F(GameInTerminal, TitleScreenFitsAn80x24Terminal) {
  TmuxSession tmux(dir.path);
  StartAtTitle(tmux, 24);
  ExpectColourTitle(ParseCapture(tmux.Capture()));
  ExpectCursorAtNamePrompt(tmux);
  EXPECT_EQ(tmux.CaptureText().find("enlarge"), std::string::npos);
  QuitAtTheConfirmation(tmux);
  ExpectTerminalHandedBack(tmux);
}

// Ctrl-C while the name is typed ends the game with 255, the terminal back.
TEST_F(GameInTerminal, CtrlCAtTheNamePromptEndsWith255) {
  TmuxSession tmux(dir.path);
  StartAtTitle(tmux, 25);
  tmux.SendKeys("al C-c");
  EXPECT_EQ(tmux.WaitForExitStatus(), 255) << tmux.CaptureText();
  ExpectTerminalHandedBack(tmux);
}

// A signal's short name (TERM), the real-time ones counted from RTMIN.
std::string SignalName(int signal) {
  if (signal >= SIGRTMIN) return "RTMIN" + std::to_string(signal - SIGRTMIN);
  return sigabbrev_np(signal);
}

// A signal that ends the game: the terminal back, exit code 128 + signal.
class SignalInTerminal : public GameInTerminal, public ::testing::WithParamInterface<int> {};

TEST_P(SignalInTerminal, HandsTheTerminalBackAndEndsWith128PlusTheSignal) {
  TmuxSession tmux(dir.path);
  StartAtTitle(tmux, 25);
  pid_t game = 0;
  ASSERT_TRUE(WaitUntil([&] { return (game = ChildOf(tmux.PanePid())) > 0; }));
  ASSERT_EQ(kill(game, GetParam()), 0);
  EXPECT_EQ(tmux.WaitForExitStatus(), 128 + GetParam());
  ExpectTerminalHandedBack(tmux);
}

// Every signal whose default ends the process; the signals of a fault count
// as the others when another process sends them.
INSTANTIATE_TEST_SUITE_P(Signals, SignalInTerminal,
                         ::testing::Values(SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM,
                                           SIGPROF, SIGIO, SIGPWR, SIGXCPU, SIGSTKFLT, SIGSEGV, SIGBUS, SIGFPE,
                                           SIGILL, SIGTRAP, SIGSYS, SIGABRT, SIGRTMIN, SIGRTMAX),
                         [](const auto& info) { return SignalName(info.param); });

// A fault of the program itself (abort(), a write to a bad address) still
// hands the terminal back before the process dies of the signal.
struct Fault {
  const char* probeArgument;
  int signal;
};
void PrintTo(const Fault& fault, std::ostream* out) { *out << fault.probeArgument; }

class FaultInTerminal : public GameInTerminal, public ::testing::WithParamInterface<Fault> {};

TEST_P(FaultInTerminal, HandsTheTerminalBackBeforeTheProcessDies) {
  TmuxSession tmux(dir.path);
  // A sanitizer build is told to leave the fault to its default.
  ASSERT_TRUE(tmux.Start(80, 25, "env ASAN_OPTIONS=handle_segv=0 TERM=screen LANG=C.UTF-8 " +
                                     ShellQuote(KEYDASH_PROBE_DIR "/fault_probe") + " " +
                                     GetParam().probeArgument));
  EXPECT_EQ(tmux.WaitForExitStatus(), 128 + GetParam().signal) << tmux.CaptureText();
  ExpectTerminalHandedBack(tmux);
  EXPECT_EQ(tmux.CaptureText().find("FAULT PROBE"), std::string::npos) << tmux.CaptureText();
}

INSTANTIATE_TEST_SUITE_P(Faults, FaultInTerminal,
                         ::testing::Values(Fault{"abort", SIGABRT}, Fault{"segv", SIGSEGV}),
                         [](const auto& info) { return std::string(info.param.probeArgument); });

// LOADREC with a FIFO in keydash.tmp's place waits in the open for ever,
// with the member file locked: a signal ends that wait as any other.
class SignalDuringImport : public GameInTerminal, public ::testing::WithParamInterface<int> {};

TEST_P(SignalDuringImport, HandsTheTerminalBackAndEndsWith128PlusTheSignal) {
  ASSERT_EQ(mkfifo((dir.path + "/keydash.tmp").c_str(), 0600), 0);
  TmuxSession tmux(dir.path);
  ASSERT_TRUE(tmux.Start(80, 25, GameCommand("screen", "-s loadrec")));
  pid_t game = 0;
  ASSERT_TRUE(WaitUntil([&] { return (game = ChildOf(tmux.PanePid())) > 0; }));
  // Until it waits in the open (where the kernel names the wait otherwise,
  // after 2 s: a signal before the wait must end the program all the same).
  WaitUntil([&] { return ReadWholeFile("/proc/" + std::to_string(game) + "/wchan").find("partner") != std::string::npos; },
            2.0);
  ASSERT_EQ(kill(game, GetParam()), 0);
  EXPECT_EQ(tmux.WaitForExitStatus(), 128 + GetParam());
  ExpectTerminalHandedBack(tmux);
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalDuringImport, ::testing::Values(SIGTERM, SIGINT, SIGHUP, SIGQUIT),
                         [](const auto& info) { return SignalName(info.param); });

// A file-size limit (ulimit -f) ends a write as a full disk does: the
// run-time error report with 101 and the terminal handed back, never death
// by SIGXFSZ with the terminal left raw.
TEST_F(GameInTerminal, FileSizeLimitEndsAWriteAsAFullDiskDoes) {
  std::vector<MemberRecord> members(40);  // a dump of about 2,000 bytes
  for (size_t i = 0; i < members.size(); ++i) {
    members[i].name.Assign(("P" + std::to_string(10000 + i) + "  ").c_str());
    members[i].registered.Assign("2026-12- 1");
  }
  WriteWholeFile(dir.path + "/keydash.mem", PackRecords(members));
  TmuxSession tmux(dir.path);
  // 512 bytes for every file the game writes; the shell's own files after
  // it are not limited.
  ASSERT_TRUE(tmux.Start(80, 25, "(ulimit -f 1; exec " + GameCommand("screen", "-s dumprec") + ") 2>errors.txt"));
  EXPECT_EQ(tmux.WaitForExitStatus(), 101) << tmux.CaptureText();
  EXPECT_EQ(ReadWholeFile(dir.path + "/errors.txt").rfind("Runtime error 101 at ", 0), 0u)
      << ReadWholeFile(dir.path + "/errors.txt");
  ExpectTerminalHandedBack(tmux);
}

// Whether the process has ended (gone, or a zombie nobody has reaped yet).
bool ProcessEnded(pid_t pid) {
  std::string stat = ReadWholeFile("/proc/" + std::to_string(pid) + "/stat");
  size_t close = stat.rfind(')');
  return stat.empty() || (close != std::string::npos && close + 2 < stat.size() && stat[close + 2] == 'Z');
}

// LOADREC of a dump that never ends (keydash.tmp a link to /dev/zero) reads
// for ever without ever waiting: a signal ends that read as any other.
TEST_P(SignalDuringImport, EndsTheReadOfADumpThatNeverEnds) {
  ASSERT_EQ(symlink("/dev/zero", (dir.path + "/keydash.tmp").c_str()), 0);
  TmuxSession tmux(dir.path);
  ASSERT_TRUE(tmux.Start(80, 25, GameCommand("screen", "-s loadrec")));
  pid_t game = 0;
  // Left alone it would read until memory runs out.
  struct KillWhenDone {
    pid_t& pid;
    ~KillWhenDone() {
      if (pid > 0 && !ProcessEnded(pid)) kill(pid, SIGKILL);
    }
  } killWhenDone{game};
  ASSERT_TRUE(WaitUntil([&] { return (game = ChildOf(tmux.PanePid())) > 0; }));
  // Until it has read far more than the rest of the game reads.
  auto bytesRead = [&] {
    std::string io = ReadWholeFile("/proc/" + std::to_string(game) + "/io");
    size_t at = io.find("rchar: ");
    return at == std::string::npos ? 0L : std::atol(io.c_str() + at + 7);
  };
  ASSERT_TRUE(WaitUntil([&] { return bytesRead() > (16L << 20); }));
  ASSERT_EQ(kill(game, GetParam()), 0);
  EXPECT_EQ(tmux.WaitForExitStatus(), 128 + GetParam());
  ExpectTerminalHandedBack(tmux);
}

// Stopped (kill -STOP, or SIGTSTP sent from another shell: in the game
// Ctrl-Z is a key) and brought back with fg in a shell with job control: the
// shell wrote over the screen and put its own modes back meanwhile, so the
// game puts its modes back and repaints everything.
class StoppedInTerminal : public GameInTerminal, public ::testing::WithParamInterface<int> {};

TEST_P(StoppedInTerminal, PutsItsModesBackAndRepaintsTheWholeScreenWhenContinued) {
  if (std::system("bash -c true >/dev/null 2>&1") != 0) GTEST_SKIP() << "bash is not installed";
  TmuxSession tmux(dir.path);
  ASSERT_TRUE(tmux.Start(80, 25, "env PS1='$ ' bash --norc --noprofile -i"));
  ASSERT_TRUE(tmux.WaitForText("$"));
  tmux.SendKeys(ShellQuote(GameCommand("screen", "-s")) + " Enter");
  ASSERT_TRUE(tmux.WaitForText("Your Name?")) << tmux.CaptureText();
  pid_t game = 0;  // the pane runs sh, which runs bash, which runs the game
  ASSERT_TRUE(WaitUntil([&] { return (game = ChildOf(ChildOf(tmux.PanePid()))) > 0; }));
  ASSERT_EQ(kill(game, GetParam()), 0);
  ASSERT_TRUE(tmux.WaitForText("Stopped")) << tmux.CaptureText();
  tmux.SendKeys("fg Enter");
  EXPECT_TRUE(WaitUntil([&] {
    std::string text = tmux.CaptureText();
    return text.find("Stopped") == std::string::npos && text.find("KEYDASH version1.0") != std::string::npos;
  })) << tmux.CaptureText();
  ExpectColourTitle(ParseCapture(tmux.Capture()));
  ExpectCursorAtNamePrompt(tmux);
  std::string stty = CommandOutput("stty -a -F " + ShellQuote(tmux.Format("#{pane_tty}")));
  EXPECT_FALSE(SttyFlagOn(stty, "echo")) << stty;
  EXPECT_FALSE(SttyFlagOn(stty, "icanon")) << stty;
  EXPECT_FALSE(SttyFlagOn(stty, "icrnl")) << stty;
  // Enter arrives as Enter again, so the name can be finished.
  tmux.SendKeys("alice Enter");
  EXPECT_TRUE(tmux.WaitForText("OK? (Yes/No/Quit)")) << tmux.CaptureText();
  tmux.SendKeys("q");
  EXPECT_TRUE(WaitUntil([&] { return ProcessEnded(game); }));
  tmux.SendKeys("exit Enter");
  EXPECT_EQ(tmux.WaitForExitStatus(), 0) << "the game's exit status, as the shell's";
  ExpectTerminalHandedBack(tmux);
}

INSTANTIATE_TEST_SUITE_P(Signals, StoppedInTerminal, ::testing::Values(SIGSTOP, SIGTSTP),
                         [](const auto& info) { return SignalName(info.param); });

// The terminal closes under the game (the window is closed): it ends
// instead of reading a dead terminal, even when started with hang-ups
// ignored.
TEST_F(GameInTerminal, ClosedTerminalEndsTheGame) {
  for (const char* prefix : {"", "trap '' HUP; "}) {
    TmuxSession tmux(dir.path);
    ASSERT_TRUE(tmux.Start(80, 25, prefix + GameCommand("screen", "-s")));
    ASSERT_TRUE(tmux.WaitForText("Your Name?")) << tmux.CaptureText();
    pid_t game = 0;
    ASSERT_TRUE(WaitUntil([&] { return (game = ChildOf(tmux.PanePid())) > 0; }));
    tmux.Tmux("kill-server");
    // Generous: a sanitizer build on a loaded machine once took over 5 s.
    EXPECT_TRUE(WaitUntil([&] { return ProcessEnded(game); }, 15)) << "started with: " << prefix;
    if (!ProcessEnded(game)) kill(game, SIGKILL);
  }
}

TEST_F(GameInTerminal, TooSmallTerminalShowsANoticeUntilResized) {
  TmuxSession tmux(dir.path);
  ASSERT_TRUE(tmux.Start(70, 20, GameCommand("screen", "-s")));
  ASSERT_TRUE(tmux.WaitForText("80x24")) << tmux.CaptureText();
  EXPECT_EQ(tmux.CaptureText().find("QUEXA"), std::string::npos);
  tmux.Tmux("resize-window -t e2e -x 80 -y 25");
  ASSERT_TRUE(tmux.WaitForText("Your Name?")) << tmux.CaptureText();
  ExpectColourTitle(ParseCapture(tmux.Capture()));
  ExpectCursorAtNamePrompt(tmux);
  EXPECT_EQ(tmux.CaptureText().find("80x24"), std::string::npos);
  QuitAtTheConfirmation(tmux);
  ExpectTerminalHandedBack(tmux);
}

// A terminal without colours or an alternate screen: the monochrome looks,
// and the game screen erased on the way out (vt100's erase carries a delay,
// "$<50>", which is for the terminal's driver, never text to show).
TEST_F(GameInTerminal, Vt100ShowsMonochromeLooksAndLeavesNoScreenBehind) {
  TmuxSession tmux(dir.path);
  StartAtTitle(tmux, 25, "vt100", "-s -m");
  CapturedScreen screen = ParseCapture(tmux.Capture());
  EXPECT_EQ(TextAt(screen, 1, 1, 79), std::string(TitleBar).substr(0, 79));
  EXPECT_TRUE(CellAt(screen, 5, 1).reverse);
  EXPECT_FALSE(CellAt(screen, 5, 1).blink);
  EXPECT_TRUE(CellAt(screen, 24, 10).blink);
  EXPECT_FALSE(CellAt(screen, 24, 10).reverse);
  EXPECT_FALSE(CellAt(screen, 62, 24).reverse);
  EXPECT_FALSE(CellAt(screen, 62, 24).blink);
  QuitAtTheConfirmation(tmux);
  std::string stty = tmux.SttyAfterwards();
  EXPECT_TRUE(SttyFlagOn(stty, "echo")) << stty;
  EXPECT_TRUE(SttyFlagOn(stty, "icanon")) << stty;
  EXPECT_EQ(tmux.Format("#{cursor_flag}"), "1");
  EXPECT_EQ(tmux.CaptureText().find("QUEXA"), std::string::npos) << tmux.CaptureText();
  EXPECT_EQ(tmux.CaptureText().find("$<"), std::string::npos) << tmux.CaptureText();
}

}  // namespace
