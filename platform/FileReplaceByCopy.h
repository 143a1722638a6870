#pragma once
// Replacing a file that another member owns, in a folder with the sticky
// bit, where nobody but its owner may rename over it: the finished new file
// (platform/FileReplace.h) is copied into it, in place, under the member
// file's lock, which every reader of the game's files takes.
//
// First the new file is marked as a copy under way: one line at its end,
// "keydash copy " and the length of the content before it in 20 digits,
// flushed to the disk.  Then its content is written over the target, the
// target cut to that length and flushed; then the mark is taken back (the
// new file emptied and flushed, and removed where that is allowed).  A run
// that ends in the middle (a kill, a crash, a failing disk) may leave the
// target cut or half new, but the marked file beside it whole: the next run
// that takes the lock copies it again before it reads anything
// (ReplacementFinishCopy).  So a reader that holds the lock finds the target
// old or new, whole, as after a rename; one that does not (a player's `cat`)
// may find it half written while the copy runs.

#include <sys/stat.h>

#include <string>

#include "platform/FileReplace.h"
#include "platform/Files.h"

// The rename of the finished `replacement` was refused with EPERM: copy it
// into its target, when that is a regular file of one name that this
// process may write (it keeps its owner and permissions), or into a new one
// when there is none (a borrowed new file, which only its owner may
// rename).  Otherwise the rename's failure is reported, as ever, the target
// untouched.  A failure before the mark is on the disk leaves the target as
// it was; one after it is reported against the target too, and leaves the
// marked file for the next holder of the lock.
void ReplacementInstallByCopy(ReplacementFile& replacement);

// With the member file's lock held, before anything is read: the copy into
// `target` that a run left marked in `scratchName`, finished.  A new file
// without the mark is no copy under way, and is left alone.  A failure ends
// the program with the run-time error against `id`; so does a marked file
// this process may read but not take the mark from (it could not stop the
// copy from being made again over later changes).
void ReplacementFinishCopy(FileId id, const char* scratchName, const char* target);

// For a reader that only looks (keydash-stats), with the member file's lock
// held: whether `scratchName` is a new file marked as a copy into its
// target, checked as ReplacementFinishCopy checks it.  If so, `file` is open
// on it, read-only (to be read through platform/FileLook.h, closed with
// FileAbandon), and its first `length` bytes are what the target holds once
// the copy is finished: the reader takes those instead of a target that
// may be half copied.  Never fails: a file it cannot look at is no copy.
bool ReplacementOpenMarked(FileId id, const char* scratchName, CheckedFile& file, long& length);

// The pieces of a copy, for a file whose failures must not end the program
// (the history, history/HistoryUpgrade.h), in the same form.
// The mark of a copy of `length` bytes under way, as it ends the new file.
std::string CopyMarkOf(long length);
// Whether an open new file of `size` bytes ends with the mark of a copy:
// `length` the length of the content before it, -1 when it does not.
// False with errno when it cannot be read.
bool ReadCopyMark(int scratch, off_t size, long& length);
// Open `name` never through a link nor waiting on a FIFO, a regular file of
// one name only; -1 with errno otherwise (EPERM for a name that is no such
// file), `status` the open file's.
int OpenRegularOfOneName(const char* name, int flags, struct stat& status);
// The first `length` bytes of `scratch` over `target` from its start, the
// target cut there and flushed to the disk.  False with errno and the
// failing operation `op` (a read that finds the file shorter: errno 0).
bool CopyMarkedContent(int scratch, int target, long length, FileOp& op);
// All of `bytes`, after interruptions and partial writes; false with
// errno, and a write that stores nothing is a full disk.
bool WriteAll(int descriptor, const char* bytes, size_t size);
// As FileClose flushes: a file that cannot be flushed at all (EINVAL,
// EROFS) has nothing waiting.
bool Flushed(int descriptor);
