#pragma once
// The histories of a folder read whole, as keydash-stats reads them, for
// the tests that look at every game; and the text of a history made of
// games, as the game writes it.

#include <string>
#include <vector>

#include "history/GameEntry.h"
#include "history/HistoryReader.h"
#include "records/MemberRecord.h"

struct StoredHistory {
  bool opened = false;
  std::string problem;          // why the files could not be opened or read
  History history;              // every game, in the order they started (the sequence as given)
  std::vector<MemberRecord> members;
  bool historyFound = false;
  size_t historiesRead = 0;
};
// The histories `logs` (none: keydash.log of `directory`), read in the order
// the games started, every game whole.
StoredHistory ReadStoredHistory(const std::string& directory, const std::vector<std::string>& logs = {});

// A history of these games: the header, then a line each in that order.
std::string HistoryTextOf(const std::vector<GameEntry>& games);
// The same into keydash.log of `directory`.
void WriteHistoryOf(const std::string& directory, const std::vector<GameEntry>& games);
