#include "tests/support/StoredHistory.h"

#include "history/Columns.h"
#include "history/GameLine.h"
#include "history/HistoryReading.h"
#include "history/StoredFiles.h"
#include "tests/support/RecordFiles.h"

StoredHistory ReadStoredHistory(const std::string& directory, const std::vector<std::string>& logs) {
  StoredHistory stored;
  StoredFiles files;
  stored.opened = OpenStoredFiles(directory, logs, files, stored.problem);
  if (!stored.opened) return stored;
  HistoryReading reading;
  StartReading(reading, files, GameParts::Whole, NameArgument{}, true);
  GameEntry game;
  while (NextGame(reading, game)) stored.history.games.push_back(game);
  stored.history.skippedLines = reading.skippedLines;
  stored.problem = reading.problem;
  stored.members = files.members;
  stored.historyFound = files.historyFound;
  stored.historiesRead = files.logs.size();
  CloseStoredFiles(files);
  return stored;
}

std::string HistoryTextOf(const std::vector<GameEntry>& games) {
  std::string text = HistoryHeaderLine();
  for (const GameEntry& game : games) {
    AppendGameLine(text, game);
    text += '\n';
  }
  return text;
}

void WriteHistoryOf(const std::string& directory, const std::vector<GameEntry>& games) {
  WriteWholeFile(directory + "/" + HistoryFileName, HistoryTextOf(games));
}
