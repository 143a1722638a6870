// The reading of a stored history, a piece at a time and on several
// threads, gives the games and the damaged lines that reading its whole
// text at once gives: in the file's order, and in the order the games
// started whether the history is in order, a little out of it (games held
// until no later line may start before them) or far out of it (read by an
// index of its lines), across pieces with headers that change the columns
// in the middle, lines too long to be held, CR LF and empty lines.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "history/GameLine.h"
#include "history/HistoryReader.h"
#include "history/HistoryReading.h"
#include "history/StoredFiles.h"
#include "platform/virtual/Virtual.h"
#include "tests/support/RecordFiles.h"
#include "tests/support/TempDir.h"

namespace {

const std::string Fixture = std::string(KEYDASH_SOURCE_DIR) + "/tests/stats/history/keydash.log";

// The fixture's games as lines of its own header's order, without it.
std::vector<std::string> FixtureGames() {
  std::vector<std::string> lines;
  std::string text = ReadWholeFile(Fixture);
  for (size_t at = text.find('\n') + 1; at < text.size();) {
    size_t end = text.find('\n', at) + 1;
    lines.push_back(text.substr(at, end - at));
    at = end;
  }
  return lines;
}

// A line of a game that started `second` seconds into 2026-11-01 (UTC+9).
std::string LineAt(const std::string& game, int second) {
  char started[32];
  std::snprintf(started, sizeof started, "2026-%02d-%02dT%02d:%02d:%02d+09:00", 11 + second / (30 * 86400),
                1 + second / 86400 % 30, second / 3600 % 24, second / 60 % 60, second % 60);
  return started + game.substr(game.find(','));
}

// The same game in columns of another order: the name first.
std::string NameFirst(const std::string& line) {
  size_t first = line.find(','), second = first + 1;
  std::string name;
  if (line[second] == '"') {
    size_t close = line.find("\",", second + 1);
    name = line.substr(second, close + 1 - second);
  } else {
    name = line.substr(second, line.find(',', second) - second);
  }
  return name + "," + line.substr(0, first) + line.substr(second + name.size());
}

// How far the lines of a history fall out of the order the games started.
enum Disorder { InOrder, ALittleOut, FarOut };

// Some 6,000 games over several pieces, their starts as `disorder` moves
// them, with what a history may hold besides: a second header naming the
// columns in another order, damaged lines, lines past 1 MiB (headers among
// them), CR LF, empty lines, a byte order mark.
std::string MadeHistory(Disorder disorder) {
  std::mt19937 random(23);
  std::vector<std::string> games = FixtureGames();
  std::string text = "\xEF\xBB\xBF" + HistoryHeaderLine();
  const std::string otherHeader = "name,started,hits,misses,score,miss_rate,ended,seconds,hits_per_second,hits_by_key,missed\n";
  bool nameFirst = false;
  for (int i = 0; i < 6000; ++i) {
    int second = i * 30 + (disorder == InOrder ? 0 : int(random() % 70));  // a game up to 70 s out
    if (i == 4000 && disorder == FarOut) second += 3 * 86400;              // and one three days ahead of the next
    std::string line = LineAt(games[size_t(i) % games.size()], second);
    if (i == 2500 || i == 5000) {
      nameFirst = !nameFirst;
      text += nameFirst ? otherHeader : HistoryHeaderLine();
    }
    if (nameFirst) line = NameFirst(line);
    if (i % 997 == 0) line = line.substr(0, line.size() / 2) + "\n";  // damaged
    if (i % 1231 == 0) line = line.substr(0, line.size() - 1) + "\r\n";
    if (i % 1409 == 0) text += "\n";
    if (i == 3100) text += std::string(1536 * 1024, 'x') + "\n";  // too long to be a game's
    // Headers too long to be read, which must not change the columns.
    if (i == 3300 || i == 3500) {
      const std::string& header = nameFirst ? HistoryHeaderLine() : otherHeader;
      text += header.substr(0, header.size() - 1) + "," + std::string(MaxHistoryLineBytes + 1000 + size_t(i - 3300) * 90, 'x') + "\n";
    }
    text += line;
  }
  return text + LineAt(games[0], 999999).substr(0, 40);  // cut short at the end
}

// How an ordered reading went: the games held for a while, or read by an index.
struct ReadingWay {
  bool held = false;
  bool indexed = false;
};

// Every game of the folder's history as `cores` threads read it.
History ReadAsStored(const std::string& folder, bool ordered, int cores, GameParts parts = GameParts::Whole,
                     ReadingWay* way = nullptr) {
  VirtualSetCores(cores);
  StoredFiles files;
  std::string problem;
  History read;
  EXPECT_TRUE(OpenStoredFiles(folder, {}, files, problem)) << problem;
  HistoryReading reading;
  StartReading(reading, files, parts, GameNamesOfArgument("taro"), ordered);
  if (way != nullptr) *way = ReadingWay{reading.logs.at(0).fallsBack > 0, reading.indexed};
  GameEntry game;
  while (NextGame(reading, game)) read.games.push_back(game);
  EXPECT_EQ(reading.problem, "");
  read.skippedLines = reading.skippedLines;
  CloseStoredFiles(files);
  VirtualSetCores(4);
  return read;
}

void ExpectSameGames(const History& read, const History& expected, const std::string& what) {
  EXPECT_EQ(read.skippedLines, expected.skippedLines) << what;
  ASSERT_EQ(read.games.size(), expected.games.size()) << what;
  for (size_t i = 0; i < read.games.size(); ++i) {
    GameEntry a = read.games[i], b = expected.games[i];
    a.writtenLine.clear();
    b.writtenLine.clear();
    ASSERT_EQ(GameLine(a), GameLine(b)) << what << ": game " << i;
  }
}

class HistoryReadingTest : public testing::TestWithParam<Disorder> {};

TEST_P(HistoryReadingTest, GivesWhatTheWholeTextGivesOnAnyNumberOfThreads) {
  TempDir folder;
  std::string text = MadeHistory(GetParam());
  WriteWholeFile(folder.path + "/keydash.log", text);
  const History expected = ReadHistoryText(text);  // in the order the games started
  ASSERT_GT(expected.games.size(), 5000u);
  ASSERT_GE(expected.skippedLines, 8);
  for (int cores : {1, 2, 8}) {
    std::string what = "disorder " + std::to_string(int(GetParam())) + ", " + std::to_string(cores) + " threads";
    ReadingWay way;
    ExpectSameGames(ReadAsStored(folder.path, true, cores, GameParts::Whole, &way), expected, what + ", ordered");
    EXPECT_EQ(way.held, GetParam() != InOrder) << what;
    EXPECT_EQ(way.indexed, GetParam() == FarOut) << what;
    History inFileOrder = ReadAsStored(folder.path, false, cores);
    std::stable_sort(inFileOrder.games.begin(), inFileOrder.games.end(), StartedBefore);
    ExpectSameGames(inFileOrder, expected, what + ", in the file's order");
    History counts = ReadAsStored(folder.path, false, cores, GameParts::WholeOfChosen);
    EXPECT_EQ(counts.games.size(), expected.games.size()) << what;
    EXPECT_EQ(counts.skippedLines, expected.skippedLines) << what;
    for (const GameEntry& game : counts.games)
      ASSERT_EQ(game.hitsByKey.empty(), !(game.name == "TARO    ")) << what << ": only TARO's games whole";
  }
}

// A history merged with a copy of itself: every game once, as in the one
// history, the order and the damaged lines of both (each copy's own).
TEST_P(HistoryReadingTest, MergedWithItsCopyEveryGameCountsOnce) {
  TempDir folder;
  std::string text = MadeHistory(GetParam());
  WriteWholeFile(folder.path + "/a.log", text);
  WriteWholeFile(folder.path + "/b.log", text);
  History expected = ReadHistoryText(text);
  expected.skippedLines *= 2;
  StoredFiles files;
  std::string problem;
  ASSERT_TRUE(OpenStoredFiles(folder.path, {folder.path + "/a.log", folder.path + "/b.log"}, files, problem)) << problem;
  HistoryReading reading;
  StartReading(reading, files, GameParts::Whole, NameArgument{}, false);
  History read;
  GameEntry game;
  while (NextGame(reading, game)) read.games.push_back(game);
  read.skippedLines = reading.skippedLines;
  CloseStoredFiles(files);
  ExpectSameGames(read, expected, "merged");
}

std::string DisorderName(const testing::TestParamInfo<Disorder>& info) {
  const char* const names[] = {"InOrder", "ALittleOut", "FarOut"};
  return names[info.param];
}
INSTANTIATE_TEST_SUITE_P(Orders, HistoryReadingTest, testing::Values(InOrder, ALittleOut, FarOut), DisorderName);

}  // namespace
