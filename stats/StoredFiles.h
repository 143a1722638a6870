#pragma once
// The game's files this program reads, taken together under the member
// file's lock (shared), so that a game being recorded meanwhile is seen
// either whole or not at all: the game appends its history line while it
// holds that lock.  Nothing is ever written.

#include <string>
#include <vector>

#include "records/MemberRecord.h"

struct StoredFiles {
  bool historyFound = false;         // keydash.log exists
  std::string historyError;          // why it could not be read (empty when it could)
  std::string historyText;           // its bytes
  std::vector<MemberRecord> members;  // the whole records of keydash.mem (none without one)
};

// Reads keydash.log and keydash.mem of `directory`.  A missing or
// unreadable member file only leaves `members` empty.
StoredFiles ReadStoredFiles(const std::string& directory);
