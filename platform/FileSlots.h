#pragma once
// A small file that the processes of a group read and write at the same
// time, each its own fixed places in it, with no lock held (the race's
// keydash.rac): read from its start in one pread, written a slot at a time
// in one pwrite.  Unlike the checked files of platform/Files.h, a failure
// never ends the program: the caller is told why, in a short phrase for the
// player, and carries on.
// Whatever another member of the group puts under the name, nothing but
// the file itself is ever written: only a regular file with one name is
// opened (a symbolic link, a hard link, a directory, a FIFO or a device of
// that name is refused, never followed, waited on or written through), and
// a new one is only ever made under a name of its own (FileCreateNew) and
// renamed into place, which replaces whatever was there, never writing it.
// Where the folder's sticky bit forbids that rename (another member's file
// there, or his leftover under the new file's name), the caller may write
// the content into the file in place instead (SlotFileRewrite): only a
// regular file of one name that it has opened itself; or, when there is
// none, make it under that name (SlotFileCreate: never over an entry).

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/Files.h"

struct SlotFile {
  int descriptor = -1;
  FileIdentity identity;  // device and inode: a file renamed into its place is another one
};

enum class SlotFileOpen { Opened, Missing, NotWritable, Refused };

// Open an existing `name` for reading and writing.  Missing when there is
// no entry of that name; NotWritable, with `reason`, for a regular file of
// one name that this process may not write (it may still be read with
// SlotFileReadNamed); Refused with `reason` ("keydash.rac is a symbolic
// link", "Input/output error") when it is no regular file of one name or
// cannot be opened.
SlotFileOpen SlotFileOpenExisting(SlotFile& file, const char* name, std::string& reason);
// Read up to `size` bytes from the start of the regular file of one name
// `name`, opened for reading only (never through a link, never waiting);
// false when it cannot be.
bool SlotFileReadNamed(const char* name, void* buffer, size_t size, size_t& got);
// How SlotFileReplace went.  NotPermitted: the folder forbids it (EPERM,
// the sticky bit), since another member owns the file under `name`, or the
// one under `scratch` that may not be removed; nothing of his is changed.
enum class SlotFileReplaced { Done, NotPermitted, Failed };
// Make `bytes` the whole content of `name` in one step: they are written to
// a new file under `scratch` (whatever had that name removed first), which
// is then renamed over `name`; the new file stays open in `file`.  Whoever
// opens `name` meanwhile finds what was there, or the new file whole.
// Otherwise `reason` says why (`name` then as it was, the new file removed
// unless its removal failed too); a directory of that name cannot be
// replaced.
SlotFileReplaced SlotFileReplace(SlotFile& file, const char* name, const char* scratch, std::string_view bytes,
                                 std::string& reason);
// Make `bytes` the whole content of the open file, in place: it is cut to
// nothing, then the bytes after the first `head` are written, then those
// first `head` bytes.  So a reader who goes by the head (a hash in it)
// finds the old content until the cut, no head from then on, and the new
// content whole once the head is there, never the new head over old bytes.
// False with `reason` when a call fails: the file is then as it was, or
// without its head.
bool SlotFileRewrite(SlotFile& file, std::string_view bytes, size_t head, std::string& reason);
// Make `name`, which must not exist, a new file of `bytes`, written as
// SlotFileRewrite writes them, and keep it open in `file`.  False with
// `reason` when it fails (a file made is removed again).
bool SlotFileCreate(SlotFile& file, const char* name, std::string_view bytes, size_t head, std::string& reason);
// Read up to `size` bytes from the start of the file; `got` is how many
// (fewer for a shorter file).  False with `reason` when the read fails.
bool SlotFileRead(SlotFile& file, void* buffer, size_t size, size_t& got, std::string& reason);
// Write all of `bytes` at byte `offset` in one pwrite.  False with
// `reason` when it fails or stores only part of them.
bool SlotFileWrite(SlotFile& file, long offset, std::string_view bytes, std::string& reason);
// Whether `name` is still the open file, not removed or replaced since.
bool SlotFileIsNamed(const SlotFile& file, const char* name);
// Close (nothing is lost: every write is in the file already).
void SlotFileClose(SlotFile& file);
