// keydash-stats on the screen, whole program runs in virtual time against
// the checked-in history: every page as a whole screen (characters and
// attributes) against its file under tests/screens/, in colour and under
// -m; the keys that switch pages, walk the games, list the keys and end;
// a name without games; and the replay growing second by second at the
// real pace of the tick clock.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "console/TextScreen.h"
#include "platform/Video.h"
#include "platform/virtual/Virtual.h"
#include "history/HistoryReader.h"
#include "history/figures/Minute.h"
#include "history/StoredFiles.h"
#include "stats/StatsMain.h"
#include "stats/screen/Viewer.h"
#include "tests/support/RecordFiles.h"
#include "tests/support/Screen.h"
#include "tests/support/StoredHistory.h"
#include "tests/support/TempDir.h"
#include "tests/support/VirtualFixture.h"

namespace {

const std::string Fixture = std::string(KEYDASH_SOURCE_DIR) + "/tests/stats/history";
constexpr int64_t KeyGap = 200000;  // microseconds of virtual time between keys

// Keys without a code, as the keyboard queues them: 0 and the scan code.
const std::string Up("\0H", 2), Down("\0P", 2), Left("\0K", 2), Right("\0M", 2), PageUp("\0I", 2), End("\0O", 2);
const std::string PageDown("\0Q", 2), Home("\0G", 2);

// `text` blank-filled on the left to `width` characters.
std::string PadLeftText(const std::string& text, size_t width) {
  return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

// Row `row` of a screen taken by ScreenDump, in UTF-8.
std::string Row(const std::string& dump, int row) { return TextLine(dump, row); }

// keydash-stats with these arguments on the screen, with the files of
// `folder` opened as the program opens them.
void ViewFolderWith(const std::string& folder, const std::vector<std::string>& arguments) {
  StatsOptions options;
  std::string problem;
  ASSERT_TRUE(ReadStatsOptions(arguments, options, problem)) << problem;
  StoredFiles files;
  ASSERT_TRUE(OpenStoredFiles(folder, options.logs, files, problem)) << problem;
  RunViewer(files, options);
}

// keydash-stats NAME (no name: "") on the screen.
void ViewFolder(const std::string& folder, const std::string& name, bool monochrome) {
  std::vector<std::string> arguments;
  if (!name.empty()) arguments.push_back(name);
  if (monochrome) arguments.push_back("-m");
  ViewFolderWith(folder, arguments);
}

// The same on a history of these games, written to a folder of its own.
void View(const std::vector<GameEntry>& games, const std::string& name, bool monochrome) {
  TempDir folder;
  WriteHistoryOf(folder.path, games);
  ViewFolder(folder.path, name, monochrome);
}

void ViewFixture(const std::string& name, bool monochrome) { ViewFolder(Fixture, name, monochrome); }

// A whole minute of `name` at `started` without a miss, its hits spread
// evenly, of the kind `mode`.
GameEntry MadeGame(const char* started, const std::string& name, int hits, PlayMode mode = PlayMode::Ordinary) {
  GameEntry game;
  ReadStartInstant(started, game.startInstant);
  game.started = started;
  game.name = String8(name);
  game.name.Append(std::string(8, ' '));
  game.hits = int16_t(hits);
  game.score = int16_t(hits);
  game.seconds = 60;
  game.hitsPerSecond.fill(int16_t(hits / 60));
  game.mode = mode;
  return game;
}

// A club of `players` players, P0000001 the best and so on down, each with
// one game on 2026-12-14; the first three played again today, below
// their best.
std::vector<GameEntry> BigClub(int players) {
  std::vector<GameEntry> games;
  char name[16];
  for (int player = 1; player <= players; ++player) {
    std::snprintf(name, sizeof name, "P%07d", player);
    games.push_back(MadeGame("2026-12-14T10:00:00+00:00", name, 30000 - 2 * player));
  }
  for (int player = 1; player <= 3; ++player) {
    std::snprintf(name, sizeof name, "P%07d", player);
    games.push_back(MadeGame("2026-12-21T08:00:00+00:00", name, 20000 + player));
  }
  return games;
}

class ViewerScreen : public VirtualTest {
 protected:
  std::vector<std::string> shots;  // the screen before each key of the script

  void SetUp() override {
    VirtualTest::SetUp();
    VirtualSetDate(2026, 12, 21);  // a Monday, the day of TARO's last game
    VirtualSetTimeOfDay(20, 0, 0);
  }

  // Types `keys` one after the other, KeyGap apart, taking the screen
  // before each; the run of `program` must end with the last of them.
  VirtualRunResult RunOn(const std::vector<std::string>& keys, const std::function<void()>& program) {
    for (size_t i = 0; i < keys.size(); ++i)
      VirtualAt(int64_t(i + 1) * KeyGap, [this, key = keys[i]] {
        shots.push_back(ScreenDump());
        VirtualType(key);
      });
    return VirtualRun(program);
  }
  // The same on the checked-in history.
  VirtualRunResult Run(const std::vector<std::string>& keys, const std::string& name, bool mono = false) {
    return RunOn(keys, [&] { ViewFixture(name, mono); });
  }
};

TEST_F(ViewerScreen, EveryPageInColour) {
  VirtualRunResult run = Run({"2", "3", "4", "5", "?", "q"}, "taro");
  ASSERT_TRUE(run.failure.empty()) << run.failure;
  EXPECT_TRUE(run.exited);
  EXPECT_EQ(run.exitCode, 0);
  ASSERT_EQ(shots.size(), 6u);
  ExpectScreenFile("stats-progress", shots[0]);
  ExpectScreenFile("stats-keys", shots[1]);
  ExpectScreenFile("stats-minute", shots[2]);
  ExpectScreenFile("stats-words", shots[3]);
  ExpectScreenFile("stats-club", shots[4]);
  ExpectScreenFile("stats-keylist", shots[5]);
}

TEST_F(ViewerScreen, ProgressAndClubInMonochrome) {
  VirtualRunResult run = Run({"5", "\x1b"}, "taro", true);
  ASSERT_TRUE(run.failure.empty()) << run.failure;
  EXPECT_EQ(run.exitCode, 0);
  ExpectScreenFile("stats-progress-mono", shots[0]);
  ExpectScreenFile("stats-club-mono", shots[1]);
  // The four looks of -m alone, and row 25 empty as in the game.
  for (int row = 1; row <= 25; ++row)
    for (int column = 1; column <= 80; ++column) {
      uint8_t attribute = VirtualAttributeAt(column, row);
      EXPECT_TRUE(attribute == 0x07 || attribute == 0x70 || attribute == 0x87 || attribute == 0xF0)
          << std::hex << int(attribute) << " at " << std::dec << column << "," << row;
    }
  EXPECT_EQ(TrimmedScreenRow(25), "");
}

// NO_COLOR set and not empty: the pages of -m.
TEST_F(ViewerScreen, NoColourGivesThePagesOfMinusM) {
  setenv("NO_COLOR", "yes", 1);
  VirtualRunResult run = Run({"5", "q"}, "taro");
  unsetenv("NO_COLOR");
  ASSERT_TRUE(run.failure.empty()) << run.failure;
  ExpectScreenFile("stats-progress-mono", shots[0]);
  ExpectScreenFile("stats-club-mono", shots[1]);
}

// A player none of whose games lasted the whole minute, over five days:
// the row of bests says so within its column, and every day of the axis
// is labelled, the last one too.
TEST_F(ViewerScreen, ProgressOfGamesShorterThanAMinuteOverFiveDays) {
  VirtualSetDate(2026, 10, 27);
  const std::string folder = std::string(KEYDASH_SOURCE_DIR) + "/tests/stats/unfinished";
  VirtualRunResult run = RunOn({"q"}, [&] { ViewFolder(folder, "kenta", false); });
  ASSERT_TRUE(run.failure.empty()) << run.failure;
  ASSERT_EQ(shots.size(), 1u);
  ExpectScreenFile("stats-progress-unfinished", shots[0]);
  shots.clear();
  VirtualReset();
  VirtualSetDate(2026, 10, 27);
  ASSERT_TRUE(RunOn({"q"}, [&] { ViewFolder(folder, "kenta", true); }).failure.empty());
  ASSERT_EQ(shots.size(), 1u);
  ExpectScreenFile("stats-progress-unfinished-mono", shots[0]);
}

// Far down a club of 10,000 players every place shows whole, the names
// and figures in their columns beside it.  (End is the last line of the
// boards, this week's third; six lines up, the all-time board's last.)
TEST_F(ViewerScreen, TheBottomOfABigClub) {
  VirtualRunResult run = RunOn({End, Up, Up, Up, Up, Up, Up, "q"}, [] { View(BigClub(10000), "", false); });
  ASSERT_TRUE(run.failure.empty()) << run.failure;
  ASSERT_EQ(shots.size(), 8u);
  ExpectScreenFile("stats-club-big", shots[7]);
  shots.clear();
  VirtualReset();
  VirtualSetDate(2026, 12, 21);
  ASSERT_TRUE(RunOn({"5", "q"}, [] { View(BigClub(1200), "p0001200", false); }).failure.empty());
  EXPECT_NE(Row(shots[1], 23).find("\xe2\x96\xba" "1197 P0001200"), std::string::npos) << shots[1];
}

// Counts that a long history makes long keep to their columns.

// The weakest keys of a player who typed a key 168,000 times: every
// figure under its column's name, the columns as wide as the figures ask;
// a key missed every time shows "100%" in its own key's room.  (Sixteen
// games of lines far longer than a game writes, as a history allows them.)
TEST_F(ViewerScreen, TheWeakestKeysOfAHeavyPlayerKeepTheirColumns) {
  std::vector<GameEntry> games;
  for (int g = 0; g < 16; ++g) {
    GameEntry game = MadeGame("2026-12-20T10:00:00+00:00", "TARO", 0);
    for (char key = 'a'; key <= 'l'; ++key) {
      game.hitsByKey.push_back(KeyHits{uint8_t(key), 7500});
      for (int miss = 0; miss < 250 * (key - 'a' + 1); ++miss) game.missed.push_back(KeyMiss{uint8_t(key), "kakimasu"});
    }
    for (int miss = 0; g == 0 && miss < 25; ++miss) game.missed.push_back(KeyMiss{uint8_t('q'), "kyoushitsu"});
    game.misses = int16_t(game.missed.size());
    game.hits = 20000;
    game.score = int16_t(game.hits - game.misses);
    game.missRateTenths = int16_t(1000 * game.misses / (game.hits + game.misses));
    games.push_back(game);
  }
  VirtualRunResult run = RunOn({"2", "q"}, [&] { View(games, "taro", false); });
  ASSERT_TRUE(run.failure.empty()) << run.failure;
  const std::string& keys = shots[1];
  const std::string head = Row(keys, 16);
  EXPECT_EQ(head, "     key  missed            rate  bound   typed instead");
  EXPECT_EQ(Row(keys, 18), "  2. l    48000 of 168000  28.6%  \xe2\x89\xa5" "28.4%  -");
  // Each rate ends under "rate", each bound starts under "bound".
  const std::regex line(R"(^ +\d\. \S +\d+ of \d+ +[0-9.]+%  \xe2\x89\xa5[0-9.]+% +-$)");  // the bound after its ≥
  for (int row = 17; row <= 23; ++row) {
    std::string text = Row(keys, row);
    EXPECT_TRUE(std::regex_match(text, line)) << text;
    EXPECT_EQ(text.find("%  "), head.find("rate") + 3) << text;
    EXPECT_EQ(text.find("\xe2\x89\xa5"), head.find("bound")) << text;
  }  EXPECT_NE(Row(keys, 6).find(" 100% "), std::string::npos) << Row(keys, 6);
}

// A first evening of this version: four games that climb, the third ended
// by Escape after 26.4 s, each miss kept with its second and the key typed
// instead (r for t most often), then a practice minute.
std::vector<GameEntry> FirstSession() {
  std::vector<GameEntry> games;
  const char* starts[] = {"2026-12-21T19:02:00+09:00", "2026-12-21T19:05:00+09:00", "2026-12-21T19:09:00+09:00",
                          "2026-12-21T19:11:00+09:00", "2026-12-21T19:20:00+09:00"};
  const int speeds[] = {2, 3, 4, 4, 3};  // hits a second
  for (int g = 0; g < 5; ++g) {
    GameEntry game = MadeGame(starts[g], "MIKA", 0);
    game.timed = true;
    bool escaped = g == 2;
    game.seconds = int16_t(escaped ? 26 : 60);
    game.milliseconds = escaped ? 26400 : 60000;
    game.ended = escaped ? GameEnd::Escape : GameEnd::Time;
    game.hitsPerSecond.fill(0);
    int hits = 0;
    for (int s = 0; s < game.seconds + (escaped ? 1 : 0); ++s) {
      game.hitsPerSecond[size_t(s)] = int16_t(speeds[g] + (s % 7 == 3 ? 2 : 0) - (s % 11 == 5 ? 1 : 0));
      hits += game.hitsPerSecond[size_t(s)];
    }
    const char* words[] = {"tatemono", "kakimasu", "tsukue"};
    for (int m = 0; m < 4 + g; ++m) {
      uint8_t expected = m % 3 == 0 ? 't' : m % 3 == 1 ? 'k' : ' ';
      uint8_t typed = expected == 't' ? (m % 2 ? 'y' : 'r') : expected == 'k' ? 'j' : 'n';
      if (expected == 't' && m > 4) typed = 'r';
      game.missed.push_back(KeyMiss{expected, words[m % 3], int8_t(1 + (m * 13 + g * 7) % game.seconds), typed});
    }
    game.hits = int16_t(hits);
    game.misses = int16_t(game.missed.size());
    game.score = int16_t(hits - game.misses);
    game.missRateTenths = int16_t((1000 * game.misses + (hits + game.misses) / 2) / (hits + game.misses));
    game.hitsByKey = {{' ', int16_t(hits / 6)}, {'a', int16_t(hits / 6)}, {'k', int16_t(hits / 6)},
                      {'m', int16_t(hits / 12)}, {'o', int16_t(hits / 12)}, {'t', int16_t(hits / 6)},
                      {'u', int16_t(hits / 6)}};
    std::array<double, HistorySeconds> shown{}, missed{};
    for (int s = 0; s < HistorySeconds; ++s) shown[size_t(s)] = game.hitsPerSecond[size_t(s)];
    for (const KeyMiss& miss : game.missed) ++missed[size_t(miss.second - 1)];
    for (double lap : LapTimes(shown.data(), missed.data(), game.seconds)) game.laps.push_back(int32_t(std::lround(lap * 100)));
    if (g == 4) game.mode = PlayMode::Practice;
    games.push_back(game);
  }
  return games;
}

// The same evening under -m: the bars, the average's line, the marks and
// the misses read without colour.
TEST_F(ViewerScreen, AFirstSessionInMonochrome) {
  VirtualSetTimeOfDay(21, 0, 0);
  VirtualRunResult run = RunOn({"3", Up, Up, "q"}, [&] { View(FirstSession(), "mika", true); });
  ASSERT_TRUE(run.failure.empty()) << run.failure;
  ASSERT_EQ(shots.size(), 4u);
  ExpectScreenFile("stats-progress-session-mono", shots[0]);
  ExpectScreenFile("stats-minute-short-mono", shots[3]);
}

// The text view leaves the practice minute out of the scores, but not out
// of the keys; --csv prints it with its mode as every game.
TEST_F(ViewerScreen, TheTextViewCountsPracticeAsTypingOnly) {
  TempDir folder;
  WriteHistoryOf(folder.path, FirstSession());
  StatsRun text;
  text.directory = folder.path;
  std::string out, err;
  ASSERT_EQ(RunStats({"--text", "--full", "mika"}, text, out, err), 0) << err;
  EXPECT_NE(out.find("Scores: the latest 4 of 4, best 246"), std::string::npos) << out;
  EXPECT_NE(out.find("Games 4   best 246"), std::string::npos) << out;
  EXPECT_NE(out.find("12 of 159"), std::string::npos) << "t's misses with the practice minute's\n" << out;
  TempDir club;
  std::vector<GameEntry> games = FirstSession();
  games.push_back(MadeGame("2026-12-21T08:00:00+00:00", "TARO", 120));
  WriteHistoryOf(club.path, games);
  StatsRun players;
  players.directory = club.path;
  out.clear();
  ASSERT_EQ(RunStats({"--text"}, players, out, err), 0) << err;
  EXPECT_NE(out.find("2 players, 5 games, 2026-12-21"), std::string::npos) << out;
  EXPECT_NE(out.find("MIKA           4    246    246    180.67"), std::string::npos) << "the practice minute left out\n" << out;
  ASSERT_EQ(RunStats({"--csv", "mika"}, text, out, err), 0) << err;
  EXPECT_NE(out.find(",practice\n"), std::string::npos) << out;
}

// The first evening on every page it changes: Progress a bar a game that
// climbs (the practice minute left out), Keys the key typed instead and the
// rates before and since practice, the Minute of the short game over its
// 26.4 s with its misses at their seconds, and the replay ended with its
// result until a key.
TEST_F(ViewerScreen, AFirstSessionOfFourGames) {
  VirtualSetTimeOfDay(21, 0, 0);
  std::string ended;
  VirtualAt(1 * KeyGap, [&] { shots.push_back(ScreenDump()); VirtualType("2"); });
  VirtualAt(2 * KeyGap, [&] { shots.push_back(ScreenDump()); VirtualType("3"); });
  VirtualAt(3 * KeyGap, [&] { VirtualType(Up); });
  VirtualAt(4 * KeyGap, [&] { VirtualType(Up); });
  VirtualAt(5 * KeyGap, [&] { shots.push_back(ScreenDump()); VirtualType(" "); });
  VirtualAt(5 * KeyGap + 12100000, [&] { shots.push_back(ScreenDump()); });
  VirtualAt(5 * KeyGap + 70000000, [&] { shots.push_back(ScreenDump()); VirtualType("x"); });
  VirtualAt(6 * KeyGap + 70000000, [&] { shots.push_back(ScreenDump()); VirtualType("q"); });
  VirtualRunResult run = VirtualRun([&] { View(FirstSession(), "mika", false); });
  ASSERT_TRUE(run.failure.empty()) << run.failure;
  ASSERT_EQ(shots.size(), 6u);
  ExpectScreenFile("stats-progress-session", shots[0]);
  ExpectScreenFile("stats-keys-session", shots[1]);
  ExpectScreenFile("stats-minute-short", shots[2]);
  EXPECT_NE(Row(shots[2], 2).find("ended: escape, 26.4 s"), std::string::npos) << shots[2];
  ExpectScreenFile("stats-minute-replay", shots[3]);
  ExpectScreenFile("stats-minute-replayed", shots[4]);
  EXPECT_NE(Row(shots[4], 3).find("60 s: "), std::string::npos) << shots[4];
  EXPECT_NE(Row(shots[4], 3).find(" behind your best"), std::string::npos) << shots[4];
  EXPECT_EQ(Row(shots[5], 3).find("your best"), std::string::npos) << "a key took the result away\n" << shots[5];
}

// The Words page scrolls a line (Up, Down), a screen (PgUp, PgDn) and to
// either end (Home, End), never past them, and says which words it shows.
TEST_F(ViewerScreen, TheWordsScrollToEveryWord) {
  GameEntry game = MadeGame("2026-12-20T10:00:00+00:00", "TARO", 300);
  for (int w = 0; w < 30; ++w)  // word w missed 30 - w times: the order is theirs
    for (int m = 0; m < 30 - w; ++m) game.missed.push_back(KeyMiss{'a', "ka" + std::string(size_t(w % 26 + 1), char('a' + w % 26)) + (w >= 26 ? "x" : "")});
  game.misses = int16_t(game.missed.size());
  game.score = int16_t(game.hits - game.misses);
  game.missRateTenths = int16_t(1000 * game.misses / (game.hits + game.misses));
  const std::string PageDown("\0Q", 2), Home("\0G", 2);
  VirtualRunResult run = RunOn({"4", Down, Down, Up, PageDown, PageDown, PageUp, End, Down, Home, Up, "q"},
                               [&] { View({game}, "taro", false); });
  ASSERT_TRUE(run.failure.empty()) << run.failure;
  const char* firsts[] = {"1", "2", "3", "2", "13", "13", "1", "13", "13", "1", "1"};  // after each key from 4 on
  const char* shown[] = {"words 1-18 of 30", "words 2-19 of 30", "words 3-20 of 30", "words 2-19 of 30",
                         "words 13-30 of 30", "words 13-30 of 30", "words 1-18 of 30", "words 13-30 of 30",
                         "words 13-30 of 30", "words 1-18 of 30", "words 1-18 of 30"};
  ASSERT_EQ(shots.size(), 12u);
  for (size_t i = 0; i < 11; ++i) {
    const std::string& page = shots[i + 1];
    EXPECT_EQ(Row(page, 5).substr(0, 4), PadLeftText(firsts[i], 3) + " ") << i << "\n" << page;
    EXPECT_NE(Row(page, 23).find(shown[i]), std::string::npos) << i << "\n" << page;
  }
  EXPECT_NE(Row(shots[1], 24).find("PgUp PgDn Home End scroll"), std::string::npos) << "the footer says so";
  EXPECT_NE(Row(shots[1], 23).find("_ after a word: the blank after it missed"), std::string::npos);
}

// A player of 100,000 games on the club's board: the games whole, the
// recent average and the change beside them.  (The record's count of games
// is 16 bits: past 32,767 the recent average is the game's own, odd as it
// is, which keydash.rnk shows too.)
TEST_F(ViewerScreen, AHundredThousandGamesOnTheBoard) {
  std::vector<GameEntry> games;
  for (int g = 0; g < 100000; ++g) games.push_back(MadeGame("2026-12-14T10:00:00+00:00", "MANY", 200));
  games.push_back(MadeGame("2026-12-15T10:00:00+00:00", "FEW", 150));
  VirtualRunResult run = RunOn({"q"}, [&] { View(games, "", false); });
  ASSERT_TRUE(run.failure.empty()) << run.failure;
  EXPECT_NE(Row(shots[0], 6).find("1 FEW       150.00   150      1   ="), std::string::npos) << shots[0];
  EXPECT_NE(Row(shots[0], 7).find("2 MANY     -643.67   200 100000   ="), std::string::npos) << shots[0];
}

// A game far into a long history replayed: its line whole, the replay
// under it.
TEST_F(ViewerScreen, TheReplayOfTheThousandthGameLeavesItsLineWhole) {
  std::vector<GameEntry> games;
  for (int g = 0; g < 1234; ++g) games.push_back(MadeGame("2026-12-14T10:00:00+00:00", "TARO", 240));
  VirtualAt(KeyGap, [] { VirtualType("3"); });
  VirtualAt(2 * KeyGap, [] { VirtualType(" "); });
  std::string line, replay;
  VirtualAt(2 * KeyGap + 5100000, [&] {
    line = TrimmedScreenRow(2);
    replay = TrimmedScreenRow(3);
    VirtualType("q");
  });
  VirtualRunResult run = VirtualRun([&] { View(games, "taro", false); });
  ASSERT_TRUE(run.failure.empty()) << run.failure;
  EXPECT_EQ(line, " Game 1234 of 1234  2026-12-14 10:00  ended: time, 60 s");
  EXPECT_NE(replay.find(" 5 s  20 hits, best 20"), std::string::npos) << replay;
}

// The keys a text names as the weakest, in order: "  k   ..." lines under
// the heading of the text view's list.
std::vector<std::string> TextWeakestKeys(const std::string& text) {
  std::vector<std::string> keys;
  size_t at = text.find("Weakest keys (missed / expected)");
  if (at == std::string::npos) return keys;
  std::smatch match;
  static const std::regex line(R"(^  (\S+) +[0-9.]+%  \d+ of \d+)");
  for (at = text.find('\n', at) + 1; at < text.size() && text[at] != '\n'; at = text.find('\n', at) + 1) {
    std::string row = text.substr(at, text.find('\n', at) - at);
    if (std::regex_search(row, match, line)) keys.push_back(match[1]);
  }
  return keys;
}

// The keys the Keys page ranks, in order: "n. k" in its list.
std::vector<std::string> PageWeakestKeys(const std::string& dump) {
  std::vector<std::pair<int, std::string>> ranked;
  static const std::regex item(R"((\d+)\. (\S+) +\d+ of)");
  for (int row = 17; row <= 23; ++row) {
    std::string text = Row(dump, row);
    for (std::sregex_iterator it(text.begin(), text.end(), item), end; it != end; ++it)
      ranked.emplace_back(std::stoi((*it)[1]), (*it)[2]);
  }
  std::sort(ranked.begin(), ranked.end());
  std::vector<std::string> keys;
  for (const auto& [rank, key] : ranked) keys.push_back(key);
  return keys;
}

// One ranking of the weakest keys: the text view names for each player the
// keys the Keys page ranks first, in the same order.
TEST_F(ViewerScreen, TheTextViewAndTheKeysPageNameTheSameWeakestKeys) {
  for (const char* name : {"taro", "hanako", "j\xC3\xB6rg"}) {
    StatsRun text;
    text.directory = Fixture;
    std::string out, err;
    ASSERT_EQ(RunStats({"--full", name}, text, out, err), 0) << err;
    std::vector<std::string> listed = TextWeakestKeys(out);
    shots.clear();
    VirtualReset();
    VirtualSetDate(2026, 12, 21);
    ASSERT_TRUE(Run({"2", "q"}, name).failure.empty()) << name;
    std::vector<std::string> ranked = PageWeakestKeys(shots[1]);
    ASSERT_FALSE(listed.empty()) << name << "\n" << out;
    ASSERT_GE(ranked.size(), listed.size()) << name << "\n" << shots[1];
    EXPECT_EQ(listed, std::vector<std::string>(ranked.begin(), ranked.begin() + long(listed.size())))
        << name << "\n" << out << shots[1];
  }
}

// Tab, Right and Left go round the five pages; the digits go straight to one.
TEST_F(ViewerScreen, PageKeysGoRoundAndStraightToAPage) {
  VirtualRunResult run = Run({"\t", Right, Left, Left, Left, "3", "1", "q"}, "taro");
  ASSERT_TRUE(run.failure.empty()) << run.failure;
  const char* expected[] = {"[1 Progress]", "[2 Keys]", "[3 Minute]", "[2 Keys]",
                            "[1 Progress]", "[5 Club]", "[3 Minute]", "[1 Progress]"};
  ASSERT_EQ(shots.size(), 8u);
  for (size_t i = 0; i < shots.size(); ++i) EXPECT_NE(Row(shots[i], 1).find(expected[i]), std::string::npos) << i;
}

// The Minute page opens on the last game; Up and Page Up walk back, Down
// on again, and neither passes the first or the last game.
TEST_F(ViewerScreen, UpAndDownWalkTheGames) {
  VirtualRunResult run = Run({"3", Up, Up, PageUp, PageUp, PageUp, Down, Down, "q"}, "taro");
  ASSERT_TRUE(run.failure.empty()) << run.failure;
  const char* games[] = {"Game 24 of 24", "Game 23 of 24", "Game 22 of 24", "Game 12 of 24", "Game 2 of 24",
                         "Game 1 of 24", "Game 2 of 24", "Game 3 of 24"};
  for (size_t i = 0; i < 8; ++i) EXPECT_NE(Row(shots[i + 1], 2).find(games[i]), std::string::npos) << i << "\n" << shots[i + 1];
  EXPECT_NE(Row(shots[6], 2).find("2026-11-21"), std::string::npos) << "TARO's first game";
}

// Without a name the Club page opens; Down and Enter open the chosen
// player's pages.
TEST_F(ViewerScreen, WithoutANameTheClubOpensAndEnterOpensAPlayer) {
  VirtualRunResult run = Run({Down, "\r", "q"}, "");
  ASSERT_TRUE(run.failure.empty()) << run.failure;
  EXPECT_NE(Row(shots[0], 1).find("[5 Club]"), std::string::npos);
  EXPECT_NE(Row(shots[1], 7).find("\xe2\x96\xba 2 TARO"), std::string::npos) << shots[1];
  EXPECT_NE(Row(shots[2], 1).find("[1 Progress]"), std::string::npos);
  EXPECT_NE(Row(shots[2], 1).find("PLAYER: TARO"), std::string::npos);
}

// --since and --last choose the games of the pages as of the text, and the
// header says which: the date as given, the count.
TEST_F(ViewerScreen, SinceAndLastChooseThePagesGamesAndTheHeaderSaysSo) {
  StatsRun text;
  text.directory = Fixture;
  std::string out, err;
  ASSERT_EQ(RunStats({"--since", "2026-12-01", "taro"}, text, out, err), 0) << err;
  EXPECT_NE(out.find("TARO  Wing Commander  16 games, 2026-12-01 to 2026-12-21"), std::string::npos) << out;
  VirtualRunResult run = RunOn({"3", "q"}, [] { ViewFolderWith(Fixture, {"--since", "2026-12-01", "taro"}); });
  ASSERT_TRUE(run.failure.empty()) << run.failure;
  EXPECT_EQ(Row(shots[0], 1), " since 2026-12-01 [1 Progress] 2 Keys 3 Minute 4 Words 5 Club  PLAYER: TARO");
  EXPECT_NE(Row(shots[0], 2).find("16 games from 2026-12-01 to 2026-12-21"), std::string::npos) << shots[0];
  EXPECT_NE(Row(shots[1], 2).find("Game 16 of 16"), std::string::npos) << shots[1];
  shots.clear();
  VirtualReset();
  VirtualSetDate(2026, 12, 21);
  run = RunOn({"3", "q"}, [] { ViewFolderWith(Fixture, {"--last", "5", "--since=2026-12-01", "taro"}); });
  ASSERT_TRUE(run.failure.empty()) << run.failure;
  EXPECT_EQ(Row(shots[1], 1), " since 2026-12-01, last 5  1 Progress 2 Keys [3 Minute] 4 Words 5 Club  TARO");
  EXPECT_NE(Row(shots[1], 2).find("Game 5 of 5  2026-12-21"), std::string::npos) << shots[1];
}

// The notice names the player as the game does and the text view says it.
TEST_F(ViewerScreen, ANameWithoutGamesOpensTheClubWithOneLine) {
  VirtualRunResult run = Run({"q"}, "zed");
  ASSERT_TRUE(run.failure.empty()) << run.failure;
  EXPECT_NE(Row(shots[0], 1).find("[5 Club]"), std::string::npos);
  EXPECT_NE(Row(shots[0], 2).find("No games of ZED in keydash.log."), std::string::npos) << shots[0];
  StatsRun text;
  text.directory = Fixture;
  std::string out, err;
  ASSERT_EQ(RunStats({"zed"}, text, out, err), 0) << err;
  EXPECT_EQ(out, "No games of ZED in keydash.log.\n");
}

// ? lists the keys over the page; the next key only closes the list; q
// ends from anywhere, also from the list.
TEST_F(ViewerScreen, TheKeyListClosesAtAnyKeyAndQEndsFromIt) {
  VirtualRunResult run = Run({"?", "3", "?", "q"}, "taro");
  ASSERT_TRUE(run.failure.empty()) << run.failure;
  EXPECT_NE(Row(shots[1], 6).find("Keys"), std::string::npos) << shots[1];
  EXPECT_NE(Row(shots[2], 1).find("[1 Progress]"), std::string::npos) << "3 closed the list only";
  EXPECT_EQ(Row(shots[2], 6).find("\xe2\x94\x8c"), std::string::npos);
  EXPECT_TRUE(run.exited);
  EXPECT_EQ(run.exitCode, 0);
  shots.clear();
  EXPECT_EQ(Run({"\x03"}, "taro").exitCode, 255) << "Ctrl-C is the game's break";
}

// Columns of the graph (seconds 1 to 60) whose first hit is drawn: the
// game draws a hit as a cell on the colour of the time left.
int SecondsDrawn() {
  int drawn = 0;
  for (int column = 11; column <= 70; ++column) drawn += (VirtualAttributeAt(column, 23) & 0x70) != 0 ? 1 : 0;
  return drawn;
}

// Space replays the game against the best one: after k seconds of the
// tick clock the graph holds the first k seconds, then the whole minute
// again.  (TARO's last game, the one shown, had hits in every second.)
TEST_F(ViewerScreen, TheReplayGrowsSecondBySecondAtTheRealPace) {
  std::vector<int> drawn;
  std::vector<std::string> status;
  VirtualAt(KeyGap, [] { VirtualType("3"); });
  VirtualAt(2 * KeyGap, [&] {
    drawn.push_back(SecondsDrawn());
    VirtualType(" ");
  });
  for (int64_t at : {300000, 1100000, 1900000, 2100000, 10100000, 30100000, 59900000, 60200000})
    VirtualAt(2 * KeyGap + at, [&] {
      drawn.push_back(SecondsDrawn());
      status.push_back(TrimmedScreenRow(3));
    });
  VirtualAt(2 * KeyGap + 61000000, [] { VirtualType("q"); });
  VirtualRunResult run = VirtualRun([&] { ViewFixture("taro", false); });
  ASSERT_TRUE(run.failure.empty()) << run.failure;
  EXPECT_EQ(drawn, (std::vector<int>{60, 0, 1, 1, 2, 10, 30, 59, 60}));
  ASSERT_EQ(status.size(), 8u);
  EXPECT_NE(status[4].find("10 s  28 hits, best 28"), std::string::npos) << status[4] << ": the hits so far of both";
  EXPECT_EQ(status[7].find("hits, best"), std::string::npos) << "over after the minute";
}

// The Club page of a club as it plays.

// Player `i` of 64: names of two syllables, "KAMI" to "KEKE".
std::string ClubName(int i) {
  static const char* const syllables[] = {"KA", "MI", "TO", "RU", "SA", "NO", "YU", "KE"};
  return std::string(syllables[i / 8]) + syllables[i % 8];
}

// `day` of December 2026 at hh:mm, in Tokyo.
std::string Started(int day, int hour, int minute) {
  char text[32];
  std::snprintf(text, sizeof text, "2026-12-%02dT%02d:%02d:00+09:00", day, hour, minute);
  return text;
}

// 64 players over the ten days up to Thursday 2026-12-24, every one of
// them today; a third of them played today's challenge (and two of those
// yesterday's too), eight raced this morning, five of them again after.
std::vector<GameEntry> ClubOf64() {
  std::vector<GameEntry> games;
  for (int day = 15; day <= 24; ++day)
    for (int i = 0; i < 64; ++i) {
      if (day < 24 && (i + day) % 3 != 0) continue;
      int score = 150 + (i * 37) % 180 + (i * 13 + day * 29) % 61 - 30;
      games.push_back(MadeGame(Started(day, 8 + i / 16, i % 16 * 3).c_str(), ClubName(i), score));
    }
  for (int i = 0; i < 64; i += 3)
    games.push_back(MadeGame(Started(24, 13 + i / 32, i % 32).c_str(), ClubName(i), 200 + (i * 53) % 140, PlayMode::Daily));
  for (int i : {3, 6}) games.push_back(MadeGame(Started(23, 13, i).c_str(), ClubName(i), 250 + i, PlayMode::Daily));
  for (int i = 40; i < 48; ++i) games.push_back(MadeGame(Started(24, 7, 0).c_str(), ClubName(i), 180 + (i * 29) % 90, PlayMode::Race));
  for (int i = 40; i < 45; ++i) games.push_back(MadeGame(Started(24, 7, 5).c_str(), ClubName(i), 200 + (i * 31) % 70, PlayMode::Race));
  std::stable_sort(games.begin(), games.end(), StartedBefore);
  return games;
}

// A club of 64 players today, the cursor walked down the all-time board
// to its 40th line: every board shows that player and marks him; today's
// challenge holds its 22 players; the races are counted.
TEST_F(ViewerScreen, AClubOf64PlayersTodayScrolledToThe40th) {
  for (bool mono : {false, true}) {
    shots.clear();
    VirtualReset();
    VirtualSetDate(2026, 12, 24);
    VirtualSetTimeOfDay(20, 0, 0);
    std::vector<std::string> keys(39, Down);
    keys.push_back("q");
    VirtualRunResult run = RunOn(keys, [mono] { View(ClubOf64(), "", mono); });
    ASSERT_TRUE(run.failure.empty()) << run.failure;
    ASSERT_EQ(shots.size(), 40u);
    const std::string& club = shots[39];
    ExpectScreenFile(mono ? "stats-club-64-mono" : "stats-club-64", club);
    if (mono) continue;
    EXPECT_NE(Row(club, 2).find("64 players, "), std::string::npos) << club;
    EXPECT_NE(Row(club, 2).find(" 2 races"), std::string::npos) << club;
    EXPECT_NE(Row(club, 4).find("All time (64), by recent average"), std::string::npos) << club;
    EXPECT_NE(Row(club, 4).find("Today (64), best first"), std::string::npos) << club;
    EXPECT_NE(club.find("This week (64), best first"), std::string::npos) << club;
    EXPECT_NE(club.find("Today's challenge (22), best first"), std::string::npos) << club;
    // The 40th of all time on the last row, and marked on the other boards.
    std::string fortieth = Row(club, 23);
    ASSERT_EQ(fortieth.rfind("\xe2\x96\xba", 0), 0u) << fortieth;
    std::string name = fortieth.substr(fortieth.find(' ', 5) + 1, 4);
    int marks = 0;
    for (int row = 6; row <= 23; ++row) {
      std::string text = Row(club, row);
      size_t mark = text.find("\xe2\x96\xba", 40);
      if (mark != std::string::npos && text.find(name, mark) != std::string::npos) ++marks;
    }
    EXPECT_GE(marks, 2) << name << " marked on today's and this week's boards\n" << club;
  }
}

// The cursor's place: the row and column of its mark, the first cell of
// the chosen line's colour.
std::pair<int, int> CursorCell() {
  for (int row = 6; row <= 23; ++row)
    for (int column = 1; column <= 80; ++column)
      if (VirtualAttributeAt(column, row) == 0x60) return {row, column};
  return {0, 0};
}

// The board of the cursor's line: the heading nearest above it in its
// half.
std::string BoardOfCell(std::pair<int, int> cell) {
  for (int row = cell.first - 1; row >= 4; --row) {
    std::string text = ScreenCells(row, cell.second, 80);
    for (const char* board : {"All time (", "Today (", "This week (", "Today's challenge ("})
      if (text.rfind(board, 0) == 0) return board;
  }
  return "";
}

// Down from the first line reaches every line of every board, one after
// the other, and stops at the last; PgDn goes ten at a time to the same
// last line, and Home back to the first.
TEST_F(ViewerScreen, DownAndPageDownReachEveryLineOfEveryBoard) {
  VirtualSetDate(2026, 12, 24);
  std::vector<std::string> seen;  // each line as the cursor met it: its board and its text
  const int total = 64 + 64 + 64 + 22;
  int64_t at = KeyGap;
  auto look = [&seen] {
    std::pair<int, int> cell = CursorCell();
    seen.push_back(BoardOfCell(cell) + ScreenCells(cell.first, cell.second, cell.second + 34));
  };
  for (int key = 0; key < total + 2; ++key, at += KeyGap)
    VirtualAt(at, [&, key] {
      look();
      VirtualType(key < total + 1 ? Down : PageUp);
    });
  for (int key = 0; key < total / 10 + 3; ++key, at += KeyGap)
    VirtualAt(at, [&, key] {
      look();
      VirtualType(key == 0 ? Home : PageDown);
    });
  VirtualAt(at, [&] {
    look();
    VirtualType("q");
  });
  VirtualRunResult run = VirtualRun([] { View(ClubOf64(), "", false); });
  ASSERT_TRUE(run.failure.empty()) << run.failure;
  ASSERT_EQ(seen.size(), size_t(total + 2 + total / 10 + 4));
  std::vector<std::string> lines(seen.begin(), seen.begin() + total);
  EXPECT_EQ(std::set<std::string>(lines.begin(), lines.end()).size(), size_t(total)) << "a new line at every Down";
  std::map<std::string, int> perBoard;
  for (const std::string& line : lines) ++perBoard[line.substr(0, line.find('(') + 1)];
  EXPECT_EQ(perBoard, (std::map<std::string, int>{{"All time (", 64}, {"Today (", 64}, {"This week (", 64}, {"Today's challenge (", 22}}));
  EXPECT_EQ(seen[0].rfind("All time (", 0), 0u);
  EXPECT_EQ(seen[size_t(total)], seen[size_t(total) - 1]) << "Down stops at the last line";
  EXPECT_EQ(seen[size_t(total) - 1].rfind("Today's challenge (", 0), 0u);
  EXPECT_EQ(seen[size_t(total) + 2], seen[size_t(total) - 11]) << "PgUp: ten lines back";
  std::vector<std::string> paged(seen.begin() + total + 3, seen.end());  // after Home, then at each PgDn
  ASSERT_EQ(paged.size(), size_t(total / 10 + 3));
  for (size_t k = 0; 10 * k < size_t(total); ++k) EXPECT_EQ(paged[k], lines[10 * k]) << k;
  EXPECT_EQ(paged.back(), lines.back()) << "PgDn stops at the last line";
}

// A board far down: 300 players this week and today, the cursor at the end
// of the boards, this week's 300th line; the all-time board and today's
// show that player.
TEST_F(ViewerScreen, ABoardFarDown) {
  VirtualSetDate(2026, 12, 24);
  std::vector<GameEntry> games;
  char name[16];
  for (int i = 1; i <= 300; ++i) {
    std::snprintf(name, sizeof name, "Q%04d", i);
    games.push_back(MadeGame(Started(22, 9, i % 60).c_str(), name, 100 + (i * 7) % 300));
    games.push_back(MadeGame(Started(24, 10, i % 60).c_str(), name, 400 - i));
  }
  std::stable_sort(games.begin(), games.end(), StartedBefore);
  VirtualRunResult run = RunOn({End, "q"}, [&] { View(games, "", false); });
  ASSERT_TRUE(run.failure.empty()) << run.failure;
  ASSERT_EQ(shots.size(), 2u);
  ExpectScreenFile("stats-club-far", shots[1]);
}

// The races: the race games of one second in one history, the newest first,
// their racers by score with their places; the same second in another
// history another race; a racer who left wrote no line.  Twenty racers wrap
// over the rows they need.  r goes there and back.
TEST_F(ViewerScreen, TheRacesNewestFirst) {
  VirtualSetDate(2026, 12, 24);
  std::vector<GameEntry> first, second;
  char name[16];
  for (int i = 0; i < 20; ++i) {
    std::snprintf(name, sizeof name, "RACER%02d", i + 1);
    first.push_back(MadeGame("2026-12-22T21:30:00+09:00", name, 300 - 9 * i + (i == 5 ? 9 : 0), PlayMode::Race));  // a tie for 5th
  }
  for (const char* racer : {"TARO", "HANAKO", "KEN"})
    first.push_back(MadeGame("2026-12-24T09:00:00+09:00", racer, std::string(racer) == "KEN" ? 244 : 251, PlayMode::Race));
  first.push_back(MadeGame("2026-12-24T09:00:00+09:00", "JIRO", 260));  // an ordinary game of the same second
  first.push_back(MadeGame("2026-12-24T09:10:00+09:00", "TARO", 270, PlayMode::Race));
  first.push_back(MadeGame("2026-12-24T09:10:00+09:00", "KEN", 230, PlayMode::Race));
  second.push_back(MadeGame("2026-12-24T09:00:00+09:00", "MIKA", 280, PlayMode::Race));
  second.push_back(MadeGame("2026-12-24T09:00:00+09:00", "YUKI", 265, PlayMode::Race));
  for (bool mono : {false, true}) {
    shots.clear();
    VirtualReset();
    VirtualSetDate(2026, 12, 24);
    VirtualRunResult run = RunOn({"5", "r", Down, "r", "q"}, [&] {
      TempDir folder;
      WriteHistoryOf(folder.path, first);
      std::string other = folder.path + "/other.log";
      WriteWholeFile(other, HistoryTextOf(second));
      StoredFiles files;
      std::string problem;
      ASSERT_TRUE(OpenStoredFiles(folder.path, {folder.path + "/keydash.log", other}, files, problem)) << problem;
      StatsOptions options;
      options.named = true;
      options.name = "taro";
      options.monochrome = mono;
      RunViewer(files, options);
    });
    ASSERT_TRUE(run.failure.empty()) << run.failure;
    ASSERT_EQ(shots.size(), 5u);
    ExpectScreenFile(mono ? "stats-club-races-mono" : "stats-club-races", shots[2]);
    if (mono) continue;
    const std::string& races = shots[2];
    EXPECT_NE(Row(races, 2).find("4 races, the newest first"), std::string::npos) << races;
    const std::string mark = "\xe2\x96\xba";  // ►: the cursor's race, the chosen player
    EXPECT_EQ(Row(races, 4), mark + "2026-12-24 09:10:00 " + mark + "1 TARO 270  2 KEN 230") << races;
    EXPECT_EQ(Row(races, 5), " 2026-12-24 09:00:00  1 HANAKO 251 " + mark + "1 TARO 251  3 KEN 244") << races;
    EXPECT_EQ(Row(races, 5).find("JIRO"), std::string::npos) << "no race of his";
    EXPECT_EQ(Row(races, 6), " 2026-12-24 09:00:00  1 MIKA 280  2 YUKI 265") << races;
    EXPECT_EQ(Row(races, 7), " 2026-12-22 21:30:00  1 RACER01 300  2 RACER02 291  3 RACER03 282") << races;
    EXPECT_EQ(Row(races, 8), "                      4 RACER04 273  5 RACER05 264  5 RACER06 264") << races;
    EXPECT_EQ(Row(races, 13), "                      19 RACER19 138  20 RACER20 129") << races;
    EXPECT_NE(Row(shots[3], 5).find("\xe2\x96\xba" "2026-12-24 09:00:00"), std::string::npos) << shots[3];
    EXPECT_NE(Row(shots[4], 4).find("All time ("), std::string::npos) << "r: the boards again\n" << shots[4];
    EXPECT_NE(Row(shots[2], 24).find("r boards"), std::string::npos);
    EXPECT_NE(Row(shots[1], 24).find("r races"), std::string::npos);
  }
}

}  // namespace

namespace {

// A race of more racers than the screen's rows hold shows as far as it
// goes, the arrow saying more lies below, and the race after it is reached.
TEST_F(ViewerScreen, ARaceTallerThanTheScreenShowsItsTop) {
  VirtualSetDate(2026, 12, 24);
  std::vector<GameEntry> games;
  char name[16];
  games.push_back(MadeGame("2026-12-23T09:00:00+09:00", "EARLY", 200, PlayMode::Race));
  for (int i = 0; i < 90; ++i) {
    std::snprintf(name, sizeof name, "R%07d", i + 1);
    games.push_back(MadeGame("2026-12-24T09:00:00+09:00", name, 300 - i, PlayMode::Race));
  }
  VirtualRunResult run = RunOn({"r", Down, "q"}, [&] { View(games, "", false); });
  ASSERT_TRUE(run.failure.empty()) << run.failure;
  ASSERT_EQ(shots.size(), 3u);
  EXPECT_EQ(Row(shots[1], 4).find("2026-12-24 09:00:00"), 3u) << shots[1];
  EXPECT_NE(Row(shots[1], 4).find("1 R0000001 300"), std::string::npos) << shots[1];
  EXPECT_NE(Row(shots[1], 23).find("R00000"), std::string::npos) << "its racers down to the last row\n" << shots[1];
  EXPECT_NE(Row(shots[1], 23).find("\xe2\x86\x93"), std::string::npos) << shots[1];
  EXPECT_NE(Row(shots[2], 4).find("\xe2\x96\xba" "2026-12-23 09:00:00  1 EARLY 200"), std::string::npos) << shots[2];
}

}  // namespace
