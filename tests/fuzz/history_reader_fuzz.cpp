// The history reader on arbitrary bytes: it always stops, makes no more
// games and skipped lines than the text has lines, every game it reads is
// written back as a line that reads as the same game, and both views of the
// games it read, fitted and full, draw lines that fit 80 columns.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "stats/HistoryFormat.h"
#include "stats/HistoryReader.h"
#include "stats/Utf8.h"
#include "stats/Views.h"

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

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  History history = ReadHistoryText(text);
  long lines = long(std::count(text.begin(), text.end(), '\n')) + 1;
  Check(long(history.games.size()) + history.skippedLines <= lines);

  GameRun all;
  for (const GameEntry& game : history.games) {
    std::string line = GameEntryLine(game);
    History again = ReadHistoryText(std::string(HistoryHeader) + line + "\n");
    Check(again.games.size() == 1 && again.skippedLines == 0);
    Check(GameEntryLine(again.games[0]) == line);
    Check(again.games[0].startInstant == game.startInstant && again.games[0].name == game.name);
    all.push_back(&game);
  }
  if (all.empty()) return 0;
  ViewLooks looks;
  GameRun first;
  for (const GameEntry* game : all)
    if (game->name == all.front()->name) first.push_back(game);
  for (ViewLength length : {ViewLength::Fitted, ViewLength::Full}) {
    CheckFits(PlayersView(all, looks, length));
    CheckFits(PlayerView(first, nullptr, looks, length));
  }
  return 0;
}
