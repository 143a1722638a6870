#pragma once
// Bringing an older version's keydash.log to this version's header, once:
// the first game of this version that finds a header without the later
// columns (history/Columns.h) writes the history again into a new file
// beside it, the later columns' names at the end of every header in it and
// every other line kept whole, given as many empty fields (so that every
// line has as many fields as its header), and renames it into place.  The
// new file takes the history's owner, group and permissions, as every other
// replaced file (platform/FileReplace.h).  The history is read and written
// a piece at a time, whatever its size.
//
// It runs under the member file's lock, which every writer of the history
// takes (an older version's game too), so that no line is appended to the
// old file meanwhile.  A failure leaves the history as it was, the new
// file gone, and never stops the game: the line goes under the old header.
// In a folder with the sticky bit, where another member's history may not
// be renamed over, the new file is copied into it through a marked new
// file, as platform/FileReplaceByCopy.h copies the club's other files; a
// run ended in the middle of that copy leaves the marked file, and the next
// game finishes the copy before it appends (FinishHistoryCopy), so that a
// holder of the lock finds the history old or new, whole.

#include <string>
#include <string_view>
#include <vector>

#include "platform/FileAppend.h"

constexpr const char* HistoryReplacementName = "keydash.log.new";  // the history while it is brought to the new header

// The later columns a header line lacks, in this version's order; none for
// a line that has them all, or is no header the game writes under (one
// without a column every history has had, which no game is added to).
std::vector<const char*> LaterColumnsMissing(std::string_view header);

// With the member file's lock held, before the history is opened: the copy
// into keydash.log that a run left marked in keydash.log.new, finished.
// True when there was none or it is done; false with `reason` when it
// cannot be (the history may be half copied: nothing may be appended).
bool FinishHistoryCopy(std::string& reason);

// With the member file's lock held and `log` open (FileAppendOpen) on a
// history whose first line lacks later columns: the history
// brought to the new header.  `log` is closed either way.  False with
// `reason` when it could not be; the history is then as it was, unless a
// copy into it was cut short, which FinishHistoryCopy finishes.
bool UpgradeHistory(AppendFile& log, std::string& reason);
