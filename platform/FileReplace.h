#pragma once
// Replacing a file as a whole: the new content goes into a new file beside
// it, which is renamed over it only once it is complete.  Whoever opens the
// file meanwhile finds the old content, whole; a failure on the way leaves
// it exactly as it was (a run-time error of any file meanwhile removes the
// new one: FileRemoveOnFailure); a link in its place is replaced, never
// followed.
// Callers hold the member file's lock, so two games never write the same
// new file at once.
// In a folder with the sticky bit a player may remove, or rename over, only
// his own files.  There a target that another member owns (and this one may
// write) is replaced by copying the finished new file into it under the
// lock (platform/FileReplaceByCopy.h), and a new file of that name that
// another member left behind is emptied and written again in place.

#include <sys/stat.h>

#include <cstddef>
#include <string_view>

#include "platform/Files.h"

struct ReplacementFile {
  CheckedFile file;                     // the new file, open for writing while it is filled
  const char* target = "";              // the name it takes once it is complete
  ReplacementFile* companion = nullptr;  // a finished one of the same change, removed too on a failure
  bool inPlace = false;                  // the target itself is rewritten (see ReplacementCreateOrRewrite)
  bool borrowed = false;                 // the new file is another member's leftover, written again in place
  long written = 0;                      // bytes written to the new file
};

// The status of `name` when it is a regular file (a link is not followed).
bool RegularFileStatus(const char* name, struct stat& status);
// The status of an open file (a failure is reported as its size's).
void OpenFileStatus(CheckedFile& file, struct stat& status);

// Give the open file the owner and group of `model` where this process may
// (a player who is not root keeps what he cannot set), then its
// permissions (without set-user, set-group and sticky bits).  0, or errno.
int TakeOwnerAndMode(int descriptor, const struct stat& model);

// Create the new file `scratchName` in the current directory afresh,
// removing whatever had that name (a file left by an interrupted run, or a
// link someone put there).  Unless `model` is null, it gets the owner, group
// and permissions of `model` as far as this process may set them: a player
// who is not root cannot give a file away, nor to a group of which he is no
// member, and keeps what he cannot set (the permissions always).  Failures
// are reported against `id`; the new file is then removed.
// A file of that name that may not be removed (another member's, in a
// sticky folder) but may be written, a regular file of one name, is
// emptied and used instead, as it is (`borrowed`): it can only be copied
// into its target, which then keeps its own owner and permissions.
void ReplacementCreate(ReplacementFile& replacement, FileId id, const char* scratchName, const char* target,
                       const struct stat* model);
// The same, except that where the new file may not be created for want of
// the right to write the directory, an existing regular target of one name
// that may be written (not a link, nor a hard link) is emptied and
// rewritten in place: the only way left to write it, and one where a
// failure leaves it cut short.
// For the ranking and the dump; never for the member file or its copy.
// A target that is the file `spared` names (the member file, which may be
// a link to it) is neither replaced nor rewritten: error 5 on creating.
void ReplacementCreateOrRewrite(ReplacementFile& replacement, FileId id, const char* scratchName,
                                const char* target, const struct stat* model, const char* spared);
// Write all the bytes; a write that cannot store them all is error 101.
void ReplacementWrite(ReplacementFile& replacement, std::string_view bytes);
// Flush the new file to the disk and close it, still under its own name.
void ReplacementFinish(ReplacementFile& replacement);
// Rename the finished file over its target in one step; where the sticky
// bit refuses that rename (EPERM), copy it into the target instead.
void ReplacementInstall(ReplacementFile& replacement);
// Finish and install.
void ReplacementCommit(ReplacementFile& replacement);
// Remove the new file, quietly (another file's failure ends the program).
void ReplacementDiscard(ReplacementFile& replacement);
// Remove the new file (and its companion) and end the program with the
// run-time error of `op`: `dosError`, or the one errno gives when it is 0.
[[noreturn]] void ReplacementFail(ReplacementFile& replacement, FileOp op, int dosError);
