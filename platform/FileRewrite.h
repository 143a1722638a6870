#pragma once
// Writing a text file that the game keeps for the player (the history of
// games, platform/FileAppend.h) again as a whole, with the old-or-new
// guarantee of every replaced file (platform/FileReplace.h): the new
// content goes into a new file beside it, which takes the old one's owner,
// group and permissions and is renamed over it once complete.  In a folder
// with the sticky bit, where another member's file may not be renamed
// over, the finished new file is copied into it through its mark, as
// platform/FileReplaceByCopy.h copies the club's other files, and a run
// ended in the middle of that copy leaves the marked file for the next
// holder of the lock (RewriteFinishCopy).
// Unlike the checked files, a failure here never ends the program: the
// caller is told why, and the file is as it was (or, after a copy cut
// short, marked for the finishing step).  The caller holds the lock every
// writer of the file takes.

#include <string>
#include <string_view>

#include "platform/FileAppend.h"

struct RewriteFile {
  int descriptor = -1;
  const char* scratchName = "";  // the new file while it is written
  const char* target = "";       // the file it replaces
  bool borrowed = false;         // another member's leftover new file, written again in place
};

// Read up to `size` bytes of the open `file` from `at`; `got` 0 at its end.
// False with `reason` on a failure.
bool FileAppendReadAt(const AppendFile& file, long at, char* bytes, size_t size, size_t& got, std::string& reason);

// The new file `scratchName` for `target`, afresh (whatever had the name is
// removed first; another member's leftover the sticky bit keeps is emptied
// and used as it is), given the owner, group and permissions of the open
// `model`.  False with `reason`; nothing is left behind then.
bool RewriteBegin(RewriteFile& rewrite, const char* scratchName, const char* target, const AppendFile& model,
                  std::string& reason);
// All of `bytes` at the end of the new file; false with `reason`.
bool RewriteWrite(RewriteFile& rewrite, std::string_view bytes, std::string& reason);
// The new file flushed to the disk and put in its target's place.  False
// with `reason`: the target as it was and the new file gone, unless a copy
// into it was cut short (then the marked file stays for RewriteFinishCopy).
bool RewriteCommit(RewriteFile& rewrite, std::string& reason);
// The new file closed and removed, quietly.
void RewriteDiscard(RewriteFile& rewrite);

// With the lock held, before the target is opened: the copy into `target`
// that a run left marked in `scratchName`, finished.  True when there was
// none or it is done (a new file without the mark is left alone); false
// with `reason` when it cannot be, the target maybe half copied.
bool RewriteFinishCopy(const char* scratchName, const char* target, std::string& reason);
