#pragma once
// The game's files this program reads: one history or several, merged into
// one, and the member file beside the first.  Each history is read as the
// game writes it: its length is taken under the lock of the member file of
// its folder, which the game holds while it appends a whole line; then the
// lock is given back and the history is read up to that length in pieces,
// holding one line at a time.  So every line read is whole, and a game
// waiting to record its result never waits for the reading, whatever the
// history's size.  Nothing is ever written.

#include <string>
#include <vector>

#include "records/MemberRecord.h"
#include "stats/HistoryReader.h"

struct StoredFiles {
  History history;                    // the games of every history, in the order they started
  bool historyFound = false;          // at least one of the histories exists
  int historiesRead = 0;              // how many exist and were read
  std::vector<MemberRecord> members;  // keydash.mem beside the first history: the last record
                                      // of each name (as the game finds it), in the file's order
};

// Reads the histories `logs`, as named on the command line (a relative
// name from the current folder, as every file argument; none: keydash.log
// in `directory`, the folder of the game's files), and the member file in
// the folder of the first.  A line found in two histories (the same
// started, name and score) counts once.  False with `problem` ("cannot read
// NAME: reason") when a history exists but cannot be read.  A missing
// history is no problem (historyFound tells); a missing or unreadable member
// file leaves `members` empty.  A failure of the member file's lock ends the
// program with the game's run-time error, as it would end the game.
bool ReadStoredFiles(const std::string& directory, const std::vector<std::string>& logs, StoredFiles& files,
                     std::string& problem);
