#pragma once
// The game's files keydash-stats reads: one history or several, merged into
// one, and the member file beside the first.  Each history is opened and
// its length taken under the lock of the member file of its folder, which
// the game holds while it appends a whole line; then the lock is given
// back, and the history is read up to that length in pieces
// (history/HistoryReading.h), as often as a view asks.  So every line read is whole, a
// game waiting to record its result never waits for the reading, whatever
// the history's size, and a second reading reads the same lines as the
// first (the histories stay open).  Nothing is ever written.
//
// A relative name is taken from the current folder, as every file
// argument; keydash.log of the game's folder is only there once a game has
// been played (historyFound tells), and a missing or unreadable member
// file leaves no members.  When a copy into the member file is under way
// (platform/FileReplaceByCopy.h: a run killed in the middle of an import),
// the records are read from its marked new file, as the copy will leave
// them; so is a folder's keydash.log while a copy into it is under way
// (history/HistoryUpgrade.h).  A failure of the member file's lock ends the program with the
// game's run-time error, as it would end the game.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Files.h"
#include "records/MemberRecord.h"

// One history, open, with the length taken under the lock.
struct StoredLog {
  CheckedFile file;
  int64_t length = 0;
  std::string shown;  // its name as given on the command line, for a message
};

struct StoredFiles {
  std::vector<StoredLog> logs;        // the histories there, in the order named
  bool historyFound = false;          // at least one of the histories exists
  std::vector<MemberRecord> members;  // keydash.mem beside the first history: the last record
                                      // of each name (as the game finds it), in the file's order
};

// Opens the histories `logs` as named on the command line (none:
// keydash.log in `directory`) and, unless `withMembers` is false (the
// game, which has its own record), reads the member file beside the first;
// false with `problem` ("cannot read NAME: reason") for one that cannot be.
bool OpenStoredFiles(const std::string& directory, const std::vector<std::string>& logs, StoredFiles& files,
                     std::string& problem, bool withMembers = true);
// The histories closed.
void CloseStoredFiles(StoredFiles& files);
// The player's record in the member file: the last of that name, as the
// game finds it; null for none.
const MemberRecord* MemberOf(const StoredFiles& files, const String8& name);
