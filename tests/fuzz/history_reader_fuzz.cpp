// The history reader on arbitrary bytes: it always stops, makes no more
// games and skipped lines than the text has lines, every view reads it
// alike (the counts alone, the whole games, one player's whole games; the
// first look at the starts never skips a line the whole reading takes),
// every game it reads is written back as a line that reads as the same
// game (and a line kept as the one written is that line), and both text
// views of the games it read, fitted and full, draw lines that fit 80
// columns.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "history/GameLine.h"
#include "history/HistoryReader.h"
#include "history/figures/PlayerFigures.h"
#include "history/figures/Players.h"
#include "platform/Utf8.h"
#include "stats/text/Views.h"

static void Check(bool condition) {
  if (!condition) std::abort();
}

// Every line of a view fits 80 columns.
static void CheckFits(const std::string& text) {
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    Check(end != std::string::npos);  // every line ends
    Check(Utf8Width(std::string_view(text).substr(start, end - start)) <= 80);
    start = end + 1;
  }
}

// The lines the first look at the starts skips.
static long SkippedAtFirstLook(std::string_view text) {
  HistoryScan scan;
  std::string_view line;
  int64_t instant;
  while (NextHistoryLine(scan, text, line)) ReadHistoryLineStart(scan, line, HoldsHeaderName(line), instant);
  EndHistoryScan(scan);
  return scan.skippedLines;
}

static bool SameSummary(const GameEntry& a, const GameEntry& b) {
  return a.startInstant == b.startInstant && a.sequence == b.sequence && a.name == b.name && a.score == b.score &&
         a.seconds == b.seconds && a.hitsPerSecond == b.hitsPerSecond && a.timed == b.timed &&
         a.milliseconds == b.milliseconds && a.mode == b.mode && a.modeWord == b.modeWord;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  History history = ReadHistoryText(text);
  long lines = long(std::count(text.begin(), text.end(), '\n')) + 1;
  Check(long(history.games.size()) + history.skippedLines <= lines);
  Check(SkippedAtFirstLook(text) <= history.skippedLines);

  NameArgument chosen;
  if (!history.games.empty()) chosen = NameArgument{history.games[0].name, history.games[0].name};
  for (GameParts parts : {GameParts::Counts, GameParts::WholeOfChosen}) {
    History alike = ReadHistoryText(text, parts, chosen);
    Check(alike.skippedLines == history.skippedLines && alike.games.size() == history.games.size());
    for (size_t i = 0; i < alike.games.size(); ++i) Check(SameSummary(alike.games[i], history.games[i]));
  }

  PlayersTally players;
  std::vector<GameEntry> first;
  for (const GameEntry& game : history.games) {
    GameEntry made = game;
    made.writtenLine.clear();
    std::string line = GameLine(made);
    Check(game.writtenLine.empty() || game.writtenLine == line);  // a line kept is the one written
    History again = ReadHistoryText(HistoryHeaderLine() + line + "\n");
    Check(again.games.size() == 1 && again.skippedLines == 0);
    Check(GameLine(again.games[0]) == line);
    Check(again.games[0].startInstant == game.startInstant && again.games[0].name == game.name);
    AddPlayerGame(players, game);
    if (game.name == history.games[0].name) first.push_back(game);
  }
  if (history.games.empty()) return 0;
  ViewLooks looks;
  PlayerFigures player = PlayerFiguresOf(first.front().name, first);
  for (ViewLength length : {ViewLength::Fitted, ViewLength::Full}) {
    CheckFits(PlayersView(players, looks, length));
    CheckFits(PlayerView(player, nullptr, looks, length));
  }
  return 0;
}
