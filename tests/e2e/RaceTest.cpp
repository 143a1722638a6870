// Races of the real game in real terminals (one tmux server each, all in
// one folder, on the real clock): three racers to the result, with their
// history lines and records; a racer killed in the minute; races left
// behind by a killed process and a rebooted host; a hostile race file.
// Each racer types a few characters and ends with Escape, so that a race
// takes seconds, not a minute.

#include <gtest/gtest.h>
#include <signal.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "records/MemberRecord.h"
#include "records/RaceRecord.h"
#include "tests/support/RaceScript.h"
#include "tests/support/Screen.h"
#include "tests/support/TempDir.h"
#include "tests/support/TmuxSession.h"

namespace {

// A time zone in which it is about noon now: a game started at or after
// 23:58:00 ends the program by design.
std::string NoonTimeZone() {
  time_t now = time(nullptr);
  tm utc{};
  gmtime_r(&now, &utc);
  return "KDT" + std::to_string(utc.tm_hour - 12);  // POSIX TZ counts hours west; its name needs three letters
}

std::string Game(const std::string& directory, const std::string& arguments) {
  return "cd " + ShellQuote(directory) + " && env TERM=xterm-256color LANG=C.UTF-8 LC_ALL=C.UTF-8 TZ=" +
         NoonTimeZone() + " " + ShellQuote(KEYDASH_BINARY) + " " + arguments;
}

// One racer: his name and his terminal.
struct Racer {
  std::string name;
  std::unique_ptr<TmuxSession> tmux;
};

class Race : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  }

  // A racer started in his own terminal of 80x24 (`keydash -s -r NAME`),
  // his lobby on the screen.
  Racer& Start(const std::string& name) {
    std::string home = dir.path + "/" + name;
    mkdir(home.c_str(), 0755);
    racers.push_back(Racer{name, std::make_unique<TmuxSession>(home)});
    Racer& racer = racers.back();
    EXPECT_TRUE(racer.tmux->Start(80, 24, Game(dir.path, "-s -r " + name)));
    EXPECT_TRUE(racer.tmux->WaitForText("Escape leaves the lobby.")) << racer.tmux->CaptureText();
    return racer;
  }
  // Waits for the first pass of the game: the marker under the line's
  // first character.
  static bool WaitForPlay(const Racer& racer) {
    return WaitUntil([&] { return TextLine(racer.tmux->CaptureText(), 12).rfind("_", 0) == 0; }, 15);
  }
  // Types the first `count` characters of the racer's line.
  static void Type(const Racer& racer, size_t count) {
    std::string line = TextLine(racer.tmux->CaptureText(), 11);
    racer.tmux->SendKeys("-l -- " + ShellQuote(line.substr(0, count)));
  }
  // The board's row of `name` on the racer's screen (columns 71..80), or "".
  static std::string BoardRow(const Racer& racer, const std::string& name) {
    std::string screen = racer.tmux->CaptureText();
    for (int row = 14; row <= 24; ++row) {
      std::string line = TextLine(screen, row);
      if (line.size() > 70 && line.compare(70, name.size(), name) == 0) return line.substr(70);
    }
    return "";
  }
  // N at the result, a key at the ranking: the session ends with 0.
  static void EndSession(const Racer& racer) {
    racer.tmux->SendKeys("n");
    EXPECT_TRUE(racer.tmux->WaitForText("RANKING")) << racer.tmux->CaptureText();
    racer.tmux->SendKeys("x");
    EXPECT_EQ(racer.tmux->WaitForExitStatus(), 0);
  }
  // The history's lines after its header.
  std::vector<std::string> HistoryLines() const {
    std::vector<std::string> lines;
    std::string text = ReadWholeFile(dir.path + "/keydash.log");
    for (size_t at = text.find('\n') + 1; at > 0 && at < text.size();) {
      size_t end = text.find('\n', at);
      lines.push_back(text.substr(at, end - at));
      at = end + 1;
    }
    return lines;
  }

  TempDir dir;
  std::deque<Racer> racers;  // a deque: the racers stay where they are as more start
};

// Three racers in one folder: the lobby fills as they join, the opener's
// Enter starts the race, each sees the others' scores as they type, and
// the result, once all three have ended, has their places.  Their history
// lines share `started`; each record counts the game.
TEST_F(Race, ThreeRacersToTheResult) {
  Racer& anna = Start("anna");
  Racer& ben = Start("ben");
  Racer& carl = Start("carl");
  ASSERT_TRUE(anna.tmux->WaitForText("Racers: 3")) << anna.tmux->CaptureText();
  EXPECT_NE(carl.tmux->CaptureText().find("ANNA starts the race with Enter."), std::string::npos);
  anna.tmux->SendKeys("Enter");
  for (Racer* racer : {&anna, &ben, &carl}) ASSERT_TRUE(WaitForPlay(*racer)) << racer->tmux->CaptureText();
  Type(anna, 12);
  Type(ben, 8);
  Type(carl, 5);
  // Within a second, on the others' boards.
  EXPECT_TRUE(WaitUntil([&] { return BoardRow(carl, "ANNA").find(" 12") != std::string::npos; }, 1.5))
      << carl.tmux->CaptureText();
  EXPECT_TRUE(WaitUntil([&] { return BoardRow(anna, "CARL").find("  5") != std::string::npos; }, 1.5))
      << anna.tmux->CaptureText();
  EXPECT_TRUE(WaitUntil([&] { return TextLine(ben.tmux->CaptureText(), 13).find("2nd of 3") != std::string::npos; }, 1.5))
      << ben.tmux->CaptureText();
  for (Racer* racer : {&anna, &ben, &carl}) racer->tmux->SendKeys("Escape");
  for (Racer* racer : {&anna, &ben, &carl}) {
    ASSERT_TRUE(racer->tmux->WaitForText("Try again? (Y/N)", 10)) << racer->tmux->CaptureText();
    std::string screen = racer->tmux->CaptureText();
    EXPECT_NE(screen.find("  1. ANNA        12    12    0  escape"), std::string::npos) << screen;
    EXPECT_NE(screen.find("  2. BEN          8     8    0  escape"), std::string::npos) << screen;
    EXPECT_NE(screen.find("  3. CARL         5     5    0  escape"), std::string::npos) << screen;
    std::string own = "\u25ba  " + std::to_string(racer == &anna ? 1 : racer == &ben ? 2 : 3) + ". ";
    EXPECT_NE(screen.find(own + char(toupper(racer->name[0]))), std::string::npos) << "the racer's own row: " << screen;
  }
  for (Racer* racer : {&anna, &ben, &carl}) EndSession(*racer);

  std::vector<std::string> lines = HistoryLines();
  ASSERT_EQ(lines.size(), 3u);
  std::string started = lines[0].substr(0, lines[0].find(','));
  for (const std::string& line : lines) EXPECT_EQ(line.substr(0, line.find(',')), started) << line;
  std::vector<MemberRecord> records = UnpackRecords(ReadWholeFile(dir.path + "/keydash.mem"));
  ASSERT_EQ(records.size(), 3u);
  for (const MemberRecord& record : records) {
    EXPECT_EQ(record.games, 1) << record.name.Str();
    int expected = record.name == String8("ANNA    ") ? 12 : record.name == String8("BEN     ") ? 8 : 5;
    EXPECT_EQ(record.bestScore, expected) << record.name.Str();
    EXPECT_EQ(record.lastScore, expected) << record.name.Str();
  }
}

// A racer killed in the minute is out on the others' boards within three
// seconds; they finish, and the result lists him as out.
TEST_F(Race, AKilledRacerIsOutWithinThreeSeconds) {
  Racer& anna = Start("anna");
  Racer& ben = Start("ben");
  Racer& carl = Start("carl");
  ASSERT_TRUE(anna.tmux->WaitForText("Racers: 3")) << anna.tmux->CaptureText();
  anna.tmux->SendKeys("Enter");
  for (Racer* racer : {&anna, &ben, &carl}) ASSERT_TRUE(WaitForPlay(*racer)) << racer->tmux->CaptureText();
  Type(carl, 4);
  ASSERT_TRUE(WaitUntil([&] { return BoardRow(anna, "CARL").find("  4") != std::string::npos; }, 1.5));
  pid_t game = ChildOf(carl.tmux->PanePid());
  ASSERT_GT(game, 0);
  auto killed = std::chrono::steady_clock::now();
  ASSERT_EQ(kill(game, SIGKILL), 0);
  ASSERT_TRUE(WaitUntil([&] { return BoardRow(anna, "CARL").find("out") != std::string::npos; }, 5))
      << anna.tmux->CaptureText();
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - killed).count();
  EXPECT_LE(seconds, 3.0);
  EXPECT_TRUE(WaitUntil([&] { return BoardRow(ben, "CARL").find("out") != std::string::npos; }, 1));
  Type(anna, 3);
  Type(ben, 2);
  for (Racer* racer : {&anna, &ben}) racer->tmux->SendKeys("Escape");
  for (Racer* racer : {&anna, &ben}) {
    ASSERT_TRUE(racer->tmux->WaitForText("Try again? (Y/N)", 10)) << racer->tmux->CaptureText();
    EXPECT_NE(racer->tmux->CaptureText().find("   -  CARL         4     4    0  out"), std::string::npos)
        << racer->tmux->CaptureText();
  }
  for (Racer* racer : {&anna, &ben}) EndSession(*racer);
  std::vector<std::string> lines = HistoryLines();
  ASSERT_EQ(lines.size(), 2u) << "none for the racer killed";
  EXPECT_EQ(lines[0].substr(0, 26), lines[1].substr(0, 26));
}

// A race left behind never blocks the next one: the lobby of a host that
// rebooted (its racers' beats hours old) is replaced at once, and a lobby
// whose only racer was killed passes its Enter to the next racer within
// RaceOutCentis.
TEST_F(Race, ARaceLeftBehindBlocksNobody) {
  int64_t hoursAgo = int64_t(time(nullptr)) - 3 * 3600;
  WriteWholeFile(dir.path + "/keydash.rac",
                 RaceSlotText("KEYDASH-RACE 1 " + std::to_string(hoursAgo) + " " + std::to_string(hoursAgo) +
                              " 0 0000000000000001") +
                     RaceSlotText("LANE W " + std::to_string(hoursAgo * 100) + " 0 0 0 - OLD"));
  Racer& anna = Start("anna");
  EXPECT_NE(anna.tmux->CaptureText().find("Race opened by ANNA"), std::string::npos) << anna.tmux->CaptureText();
  EXPECT_NE(anna.tmux->CaptureText().find("Press Enter to start the race now."), std::string::npos);

  pid_t game = ChildOf(anna.tmux->PanePid());
  ASSERT_GT(game, 0);
  ASSERT_EQ(kill(game, SIGKILL), 0);
  Racer& ben = Start("ben");
  ASSERT_TRUE(ben.tmux->WaitForText("Press Enter to start the race now.", 3.5)) << ben.tmux->CaptureText();
  ben.tmux->SendKeys("Enter");
  ASSERT_TRUE(WaitForPlay(ben)) << ben.tmux->CaptureText();
  ben.tmux->SendKeys("Escape");
  ASSERT_TRUE(ben.tmux->WaitForText("Try again? (Y/N)", 10)) << ben.tmux->CaptureText();
  EndSession(ben);
}

// A FIFO in the race file's place is never opened (an open would wait for
// a writer for ever): the racer opens a race in its place at once.  A lobby
// whose lanes carry escape codes or junk in their names shows none of them.
TEST_F(Race, AHostileRaceFileIsRefused) {
  ASSERT_EQ(mkfifo((dir.path + "/keydash.rac").c_str(), 0666), 0);
  Racer& anna = Start("anna");
  EXPECT_NE(anna.tmux->CaptureText().find("Race opened by ANNA"), std::string::npos) << anna.tmux->CaptureText();
  struct stat status {};
  ASSERT_EQ(lstat((dir.path + "/keydash.rac").c_str(), &status), 0);
  EXPECT_TRUE(S_ISREG(status.st_mode));

  // Lanes another member of the group added to the open lobby: an escape
  // sequence as a name, bytes that are no name, half a lane.
  std::string beat = std::to_string(int64_t(time(nullptr)) * 100);
  std::string junk = RaceSlotText("LANE W " + beat + " 0 0 0 - %1B%5B2J%1B%5BH") +
                     RaceSlotText("LANE W " + beat + " 0 0 0 - \x1b[31mRED") +
                     RaceSlotText("LANE W " + beat + " 0 0 0 - TORN").substr(0, 64);
  int file = open((dir.path + "/keydash.rac").c_str(), O_WRONLY | O_APPEND);
  ASSERT_GE(file, 0);
  ASSERT_EQ(write(file, junk.data(), junk.size()), ssize_t(junk.size()));
  close(file);
  Racer& ben = Start("ben");
  ASSERT_TRUE(anna.tmux->WaitForText("BEN")) << anna.tmux->CaptureText();
  for (Racer* racer : {&anna, &ben}) {
    std::string screen = racer->tmux->Capture();
    EXPECT_NE(racer->tmux->CaptureText().find("Racers: 2 "), std::string::npos) << racer->tmux->CaptureText();
    EXPECT_EQ(screen.find("RED"), std::string::npos) << screen;
    EXPECT_EQ(screen.find("TORN"), std::string::npos) << screen;
    EXPECT_EQ(screen.find("[2J"), std::string::npos) << screen;
  }
  for (Racer* racer : {&anna, &ben}) {
    racer->tmux->SendKeys("Escape");
    ASSERT_TRUE(racer->tmux->WaitForText("RANKING")) << racer->tmux->CaptureText();
    racer->tmux->SendKeys("x");
    EXPECT_EQ(racer->tmux->WaitForExitStatus(), 0);
  }
}

}  // namespace
