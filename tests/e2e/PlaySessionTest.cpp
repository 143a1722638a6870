// Whole sessions of the real game in a real terminal (tmux, real time), as
// a player would play them: from the title screen to the ranking, a name on
// the command line in monochrome, and a hang-up in the middle of a game.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include "history/HistoryReader.h"

#include "records/MemberRecord.h"
#include "tests/support/TmuxSession.h"
#include "tests/support/GameInTmux.h"
#include "tests/support/Screen.h"
#include "tests/support/TempDir.h"

namespace {

// A time zone in which it is about noon now: a game started at or after
// 23:58:00 ends the program by design, and nothing controls CI's clock.
std::string NoonTimeZone() {
  time_t now = time(nullptr);
  tm utc{};
  gmtime_r(&now, &utc);
  int east = 12 - utc.tm_hour;  // hours to add to UTC for local noon
  return "KDT" + std::to_string(-east);  // POSIX TZ counts hours west; its name needs three letters
}

std::string Game(const std::string& arguments) {
  return "env TERM=xterm-256color LANG=C.UTF-8 LC_ALL=C.UTF-8 TZ=" + NoonTimeZone() + " " +
         ShellQuote(KEYDASH_BINARY) + (arguments.empty() ? "" : " " + arguments);
}


std::vector<MemberRecord> MemberFile(const std::string& directory) {
  return UnpackRecords(ReadWholeFile(directory + "/keydash.mem"));
}

void ExpectTerminalUsable(const TmuxSession& tmux) {
  std::string stty = tmux.SttyAfterwards();
  EXPECT_NE(stty.find(" echo "), std::string::npos) << stty;
  EXPECT_NE(stty.find(" icanon "), std::string::npos) << stty;
  EXPECT_EQ(tmux.Format("#{cursor_flag}"), "1");
  EXPECT_EQ(tmux.Format("#{alternate_on}"), "0");
}

class PlaySession : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  }
  TempDir dir;
};

TEST_F(PlaySession, NewPlayerFromTitleToRanking) {
  TmuxSession tmux(dir.path);
  ASSERT_TRUE(tmux.Start(80, 24, "cd " + ShellQuote(dir.path) + " && " + Game("")));
  ASSERT_TRUE(tmux.WaitForText("Your Name?")) << tmux.CaptureText();
  tmux.SendKeys("kana Enter");
  ASSERT_TRUE(tmux.WaitForText("KANA     : New Entry")) << tmux.CaptureText();
  ASSERT_TRUE(tmux.WaitForText("OK? (Yes/No/Quit)"));
  tmux.SendKeys("y");
  ASSERT_TRUE(WaitForPlay(tmux)) << tmux.CaptureText();
  auto seen = std::chrono::steady_clock::now();

  // Fifteen characters of the line with two deliberate misses among them
  // (no word holds a "q"), a few keys at a time: more than twelve hits in
  // one second would reach the echo row with the speed graph.
  std::string line = TextLine(tmux.CaptureText(), 11);
  ASSERT_GE(line.size(), 64u) << tmux.CaptureText();
  std::string keys = line.substr(0, 6) + "q" + line.substr(6, 5) + "q" + line.substr(11, 4);
  for (size_t at = 0; at < keys.size(); at += 4) {
    tmux.SendKeys("-l -- " + ShellQuote(keys.substr(at, 4)));
    usleep(500000);
  }
  ASSERT_TRUE(tmux.WaitForText("HIT:  15  MISS:   2")) << tmux.CaptureText();
  EXPECT_EQ(TextLine(tmux.CaptureText(), 12).substr(0, 16), line.substr(0, 15) + "_");
  auto escaped = std::chrono::steady_clock::now();
  tmux.SendKeys("Escape");

  ASSERT_TRUE(tmux.WaitForText("Try again? (Y/N)", 8)) << tmux.CaptureText();
  EXPECT_EQ(TextLine(tmux.CaptureText(), 11).substr(19), "GAME OVER !  SCORE:  13  MISS-RATE: 11.8%");
  EXPECT_EQ(TextLine(tmux.CaptureText(), 12).substr(24), "New record! Your Rank : Cadet");
  tmux.SendKeys("n");
  ASSERT_TRUE(tmux.WaitForText("RANKING")) << tmux.CaptureText();
  EXPECT_EQ(TextLine(tmux.CaptureText(), 3), "         1   13.00   KANA      Cadet               13.00     13   11.76%");
  std::string report = ReadWholeFile(dir.path + "/keydash.rnk");
  EXPECT_NE(report.find(" 1   13.00  KANA      Cadet               13.00     13   11.76%\r\n"), std::string::npos)
      << report;
  tmux.SendKeys("x");
  EXPECT_EQ(tmux.WaitForExitStatus(), 0);
  ExpectTerminalUsable(tmux);

  std::vector<MemberRecord> records = MemberFile(dir.path);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].name.Str(), "KANA    ");
  EXPECT_EQ(records[0].games, 1);
  EXPECT_EQ(records[0].totalHits, 15);
  EXPECT_EQ(records[0].totalMisses, 2);
  EXPECT_EQ(records[0].bestScore, 13);
  EXPECT_EQ(records[0].lastScore, 13);
  EXPECT_EQ(toDouble(records[0].recentAverage), 13.0);
  std::string history = ReadWholeFile(dir.path + "/keydash.log");
  EXPECT_TRUE(history.starts_with("started,name,hits,misses,score,miss_rate,ended,seconds,")) << history;
  EXPECT_NE(history.find(",KANA,15,2,13,11.8,escape,"), std::string::npos) << history;
  // Its length on the real clock: at least from when the line was seen to
  // the Escape, at most a second more (the start before it was seen, the
  // key's way through tmux); the misses' keys and seconds.
  History read = ReadHistoryText(history);
  ASSERT_EQ(read.games.size(), 1u) << history;
  const GameEntry& game = read.games[0];
  long shortest = long(std::chrono::duration_cast<std::chrono::milliseconds>(escaped - seen).count());
  EXPECT_TRUE(game.timed);
  EXPECT_GE(game.milliseconds, shortest) << history;
  EXPECT_LE(game.milliseconds, shortest + 1000) << history;
  EXPECT_NEAR(game.seconds, game.milliseconds / 1000, 1) << history;  // the same second, but at its very edge
  ASSERT_EQ(game.missed.size(), 2u);
  for (const KeyMiss& miss : game.missed) {
    EXPECT_EQ(miss.typed, 'q');
    EXPECT_GE(miss.second, 1);
    EXPECT_LE(miss.second, game.seconds + 1);
  }
}

TEST_F(PlaySession, NameOnTheCommandLineInMonochromeStartsAtOnce) {
  TmuxSession tmux(dir.path);
  ASSERT_TRUE(tmux.Start(80, 25, "cd " + ShellQuote(dir.path) + " && " + Game("-s -m mono")));
  ASSERT_TRUE(WaitForPlay(tmux)) << tmux.CaptureText();
  EXPECT_EQ(tmux.CaptureText().find("Your Name?"), std::string::npos);
  CapturedScreen screen = ParseCapture(tmux.Capture());
  EXPECT_TRUE(CellAt(screen, 2, 1).reverse || CellAt(screen, 2, 1).background == 7) << "status bar in reverse";
  CapturedCell digit = CellAt(screen, 17, 4);
  EXPECT_EQ(digit.character, "#");
  EXPECT_TRUE(digit.foreground == 7 || digit.foreground == -1) << "the time left in grey, not green";
  ASSERT_NO_FATAL_FAILURE(EndGameByEscape(tmux));
  ExpectTerminalUsable(tmux);
}

// keydash José plays as JOSé, and José typed at the prompt later finds
// that record: one player, not two.
TEST_F(PlaySession, NameOnTheCommandLineIsTheNameTypedAtThePrompt) {
  {
    TmuxSession tmux(dir.path);
    ASSERT_TRUE(tmux.Start(80, 25, "cd " + ShellQuote(dir.path) + " && " + Game("-s Jos\xc3\xa9")));
    ASSERT_TRUE(WaitForPlay(tmux)) << tmux.CaptureText();
    EXPECT_NE(TextLine(tmux.CaptureText(), 1).find("PLAYER'S NAME: JOS\xc3\xa9"), std::string::npos) << TextLine(tmux.CaptureText(), 1);
    ASSERT_NO_FATAL_FAILURE(EndGameByEscape(tmux));
  }
  std::vector<MemberRecord> records = MemberFile(dir.path);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].name.Str(), "JOS\x82    ");
  TmuxSession tmux(dir.path);
  ASSERT_TRUE(tmux.Start(80, 25, "cd " + ShellQuote(dir.path) + " && " + Game("-s")));
  ASSERT_TRUE(tmux.WaitForText("Your Name?")) << tmux.CaptureText();
  tmux.SendKeys("-l -- " + ShellQuote("Jos\xc3\xa9"));
  tmux.SendKeys("Enter");
  ASSERT_TRUE(tmux.WaitForText("OK? (Yes/No/Quit)")) << tmux.CaptureText();
  EXPECT_NE(TextLine(tmux.CaptureText(), 15).find("JOS\xc3\xa9     : "), std::string::npos) << TextLine(tmux.CaptureText(), 15);
  EXPECT_EQ(TextLine(tmux.CaptureText(), 15).find("New Entry"), std::string::npos) << TextLine(tmux.CaptureText(), 15);
  tmux.SendKeys("q");
  EXPECT_EQ(tmux.WaitForExitStatus(), 0);
}

TEST_F(PlaySession, HangUpInTheMiddleOfAGameLeavesAValidMemberFile) {
  TmuxSession tmux(dir.path);
  ASSERT_TRUE(tmux.Start(80, 25, "cd " + ShellQuote(dir.path) + " && " + Game("-s hup")));
  ASSERT_TRUE(WaitForPlay(tmux)) << tmux.CaptureText();
  std::string line = TextLine(tmux.CaptureText(), 11);
  tmux.SendKeys("-l -- " + ShellQuote(line.substr(0, 10)));
  ASSERT_TRUE(tmux.WaitForText("HIT:  10")) << tmux.CaptureText();
  pid_t game = ChildOf(tmux.PanePid());
  ASSERT_GT(game, 0);
  ASSERT_EQ(kill(game, SIGHUP), 0);
  EXPECT_EQ(tmux.WaitForExitStatus(), 128 + SIGHUP);
  ExpectTerminalUsable(tmux);
  std::vector<MemberRecord> records = MemberFile(dir.path);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].name.Str(), "HUP     ");
  EXPECT_EQ(records[0].games, 0) << "as written before the game";
  EXPECT_EQ(records[0].lastScore, 0);
  EXPECT_EQ(records[0].registered.length, 10);
  EXPECT_NE(access((dir.path + "/keydash.log").c_str(), F_OK), 0) << "no history line for a hang-up";
}

TEST_F(PlaySession, SignalEndsAGameWaitingForTheMemberFileLock) {
  // Another player holds the member file: the game waits for its lock.
  int other = open((dir.path + "/keydash.mem").c_str(), O_RDWR | O_CREAT, 0644);
  ASSERT_GE(other, 0);
  ASSERT_EQ(flock(other, LOCK_EX), 0);
  TmuxSession tmux(dir.path);
  ASSERT_TRUE(tmux.Start(80, 25, "cd " + ShellQuote(dir.path) + " && " + Game("-s waiter")));
  pid_t game = 0;
  ASSERT_TRUE(WaitUntil([&] { return (game = ChildOf(tmux.PanePid())) > 0; }));
  usleep(300000);
  ASSERT_EQ(kill(game, SIGTERM), 0);
  EXPECT_EQ(tmux.WaitForExitStatus(), 128 + SIGTERM);
  ExpectTerminalUsable(tmux);
  close(other);
  EXPECT_TRUE(ReadWholeFile(dir.path + "/keydash.mem").empty()) << "nothing written without the lock";
}

// The notice comes after the hand-back, on the shell's screen, once; the
// exit status is the usual one.
TEST_F(PlaySession, AHistoryThatCannotBeWrittenIsReportedOnceAfterTheGame) {
  ASSERT_EQ(mkdir((dir.path + "/keydash.log").c_str(), 0755), 0);
  TmuxSession tmux(dir.path);
  ASSERT_TRUE(tmux.Start(80, 25, "cd " + ShellQuote(dir.path) + " && " + Game("-s logless")));
  ASSERT_TRUE(WaitForPlay(tmux)) << tmux.CaptureText();
  tmux.SendKeys("Escape");
  ASSERT_TRUE(tmux.WaitForText("Try again? (Y/N)", 8)) << tmux.CaptureText();
  EXPECT_EQ(tmux.CaptureText().find("keydash.log"), std::string::npos) << "not on the game's screen";
  tmux.SendKeys("n");
  ASSERT_TRUE(tmux.WaitForText("RANKING")) << tmux.CaptureText();
  tmux.SendKeys("x");
  EXPECT_EQ(tmux.WaitForExitStatus(), 0);
  ExpectTerminalUsable(tmux);
  std::string shell = tmux.CaptureText();
  const std::string notice = "keydash: game not kept in keydash.log: keydash.log is a directory";
  size_t at = shell.find(notice);
  EXPECT_NE(at, std::string::npos) << shell;
  EXPECT_EQ(shell.find(notice, at + 1), std::string::npos) << "once: " << shell;
  EXPECT_EQ(MemberFile(dir.path).at(0).games, 1);
}

// keydash -p with a history: the focus key on the status bar and in
// reverse on the line, its count at the end, the member file untouched and
// the minute in the history as practice.
TEST_F(PlaySession, APracticeMinuteShowsTheFocusKeyAndKeepsTheMemberFileAsItWas) {
  WriteWholeFile(dir.path + "/keydash.log",
                 ReadWholeFile(std::string(KEYDASH_SOURCE_DIR) + "/tests/stats/history/keydash.log"));
  TmuxSession tmux(dir.path);
  ASSERT_TRUE(tmux.Start(80, 24, "cd " + ShellQuote(dir.path) + " && " + Game("-s -p taro")));
  ASSERT_TRUE(WaitForPlay(tmux)) << tmux.CaptureText();
  std::string text = tmux.CaptureText();
  EXPECT_EQ(TextLine(text, 1).substr(0, 20), " PRACTICE  focus: g ") << text;
  EXPECT_EQ(TextLine(text, 2).rfind("Practising g: 6.5% of 93 missed so far.", 0), 0u) << text;
  std::string line = TextLine(text, 11);
  size_t g = line.find('g');
  ASSERT_NE(g, std::string::npos) << line;
  CapturedScreen screen = ParseCapture(tmux.Capture());
  EXPECT_EQ(CellAt(screen, int(g) + 1, 11).background, 2) << "the focus key black on green";
  EXPECT_NE(CellAt(screen, int(line.find_first_not_of("g ")) + 1, 11).background, 2);
  tmux.SendKeys("Escape");
  ASSERT_TRUE(tmux.WaitForText("missed this minute, 6.5% before", 8)) << tmux.CaptureText();
  EXPECT_EQ(tmux.CaptureText().find("Your Rank"), std::string::npos);
  tmux.SendKeys("n");
  ASSERT_TRUE(tmux.WaitForText("RANKING")) << tmux.CaptureText();
  tmux.SendKeys("x");
  EXPECT_EQ(tmux.WaitForExitStatus(), 0);
  ExpectTerminalUsable(tmux);
  EXPECT_EQ(ReadWholeFile(dir.path + "/keydash.mem"), "");
  std::string history = ReadWholeFile(dir.path + "/keydash.log");
  std::string last = history.substr(history.rfind('\n', history.size() - 2) + 1);
  EXPECT_EQ(last.substr(last.find(',') + 1, 5), "TARO,") << last;
  EXPECT_EQ(last.substr(last.rfind(',') + 1), "practice\n");
}

// A history the game cannot read: an ordinary minute's words, and once the
// terminal is handed back one line that says why.
TEST_F(PlaySession, APracticeMinuteOnAHistoryThatCannotBeReadSaysSoAfterTheGame) {
  ASSERT_EQ(mkdir((dir.path + "/keydash.log").c_str(), 0755), 0);
  TmuxSession tmux(dir.path);
  ASSERT_TRUE(tmux.Start(80, 25, "cd " + ShellQuote(dir.path) + " && " + Game("-s -p taro")));
  ASSERT_TRUE(WaitForPlay(tmux)) << tmux.CaptureText();
  EXPECT_EQ(TextLine(tmux.CaptureText(), 2).rfind("Your history cannot be read", 0), 0u) << tmux.CaptureText();
  ASSERT_NO_FATAL_FAILURE(EndGameByEscape(tmux));
  ExpectTerminalUsable(tmux);
  std::string shell = tmux.CaptureText();
  EXPECT_NE(shell.find("keydash: cannot read keydash.log: Is a directory"), std::string::npos) << shell;
  EXPECT_EQ(ReadWholeFile(dir.path + "/keydash.mem"), "");
}

}  // namespace
