#pragma once
// Checked file operations on the game's files in the current directory.
// Every operation is tested as soon as it returns; a failure ends the program
// with RunTimeErrorReport (platform/Exit.h), carrying the DOS error number:
//   2 file not found, 3 path not found, 4 too many open files, 5 access
//   denied (from an open or create); 100 a read that ends inside a block;
//   101 a write that cannot store it all (disk full); 150 + device code for a
//   device failure (150 write-protected / read-only file system, 160 write
//   fault, 161 read fault, 162 any other hardware failure).
// The location of the report is FileId:FileOp, both in hexadecimal, so
// "Runtime error 005 at 0001:0002." reads "access denied creating
// keydash.mem".

#include <cstddef>
#include <cstdint>
#include <string_view>

// First half of a run-time error location: which file.
enum class FileId : uint16_t {
  Member = 1,             // keydash.mem
  Ranking = 2,            // keydash.rnk
  Dump = 3,               // keydash.tmp
  MemberReplacement = 4,  // the new member file an import writes beside the old
  StandardOutput = 5,     // text written to standard output
  Backup = 6,             // keydash.bak, the member file an import replaced
  History = 7,            // keydash.log, only ever looked at (platform/FileLook.h): never reported
};

// Second half: which operation failed.
enum class FileOp : uint16_t {
  Open = 1,
  Create = 2,
  Seek = 3,
  Read = 4,
  Write = 5,
  Close = 6,
  Size = 7,
  Lock = 8,
  Rename = 9,
  Remove = 10,
  Owner = 11,  // giving a new file the owner, group and permissions of the one it replaces
};

struct CheckedFile {
  int descriptor = -1;
  FileId id = FileId::Member;
  const char* name = "";
  int openFlags = 0;  // the open(2) flags, for reopening after a rename
};

// The DOS error number for an errno value of a failed operation.
int DosErrorNumber(int errnoValue, FileOp op);
// Ends the program with the run-time error report for this file and
// operation, removing first every new file registered below.
[[noreturn]] void FileFail(FileId id, FileOp op, int dosError);
// A new file that a run-time error must not leave behind, whichever file's
// operation fails (the dump's new file while the member file is read into
// it): FileFail removes it.  Up to four at once; `name` must stay valid.
void FileRemoveOnFailure(const char* name);
// No longer: it has taken its place, or is gone.
void FileKeepOnFailure(const char* name);

// Whether an entry of that name exists in the current directory (one that
// cannot be looked at counts).
bool FileExists(const char* name);
// Open an existing file for reading and writing, positioned at its start.
void FileOpenForUpdate(CheckedFile& file, FileId id, const char* name);
// Open an existing file for reading only: a file that is only read (the
// dump) may then be one the player may not write.
void FileOpenForReading(CheckedFile& file, FileId id, const char* name);
// Create `name` as a new file in the current directory, open with the
// open(2) access `flags`: never over an existing entry and never through a
// link (a link to nothing in its place is EEXIST).  Every file the game
// makes is made here.  The descriptor, or -1 with errno.
int FileCreateNew(const char* name, int flags);
// Open for update a file emptied: an existing one of that name (never
// through a link), or a new one.
void FileCreate(CheckedFile& file, FileId id, const char* name);
// Open for update, creating the file empty when it is missing.  An existing
// file may be a link; a link to nothing is error 5 (nothing is created
// where it points).
void FileOpenOrCreate(CheckedFile& file, FileId id, const char* name);
// Take an exclusive advisory lock (flock) on the open file, waiting for it.
// If the name no longer refers to the open file once the lock is held (an
// import replaced it by renaming), the file is reopened and locked again.
void FileLockExclusive(CheckedFile& file);
// Length of the open file in bytes.
long FileSize(CheckedFile& file);
// Which file an open file is: a file renamed into place under the same name
// is another one.
struct FileIdentity {
  uint64_t device = 0, inode = 0;
  bool operator==(const FileIdentity&) const = default;
};
FileIdentity FileIdentityOf(CheckedFile& file);
// Current position in bytes.
long FilePosition(CheckedFile& file);
// Move to a byte offset from the start.
void FileSeek(CheckedFile& file, long offset);
// Read exactly `size` bytes; a read that ends early is error 100.
void FileRead(CheckedFile& file, void* buffer, size_t size);
// Read up to `size` bytes; returns how many were read (0 at the end).
size_t FileReadSome(CheckedFile& file, void* buffer, size_t size);
// Write exactly `size` bytes; a write that cannot store them all is 101,
// reported after the part it stored at the file's end is cut off again.
void FileWrite(CheckedFile& file, const void* buffer, size_t size);
void FileWriteText(CheckedFile& file, std::string_view text);
// Flush to the disk and close (a failure to store the data is reported).
void FileClose(CheckedFile& file);
// Flush what was written to the disk and keep the file open (a failure to
// store the data is reported as FileClose would).
void FileFlush(CheckedFile& file);
// Close without reporting anything (on the way out of a failure).
void FileAbandon(CheckedFile& file);
// Flush the current directory to the disk, so that a rename in it survives
// a crash; a failure is no failure of the rename and is not reported.
void FileFlushDirectory();
// Rename `from` over `to` in one step (error reported against `id`).
void FileRename(FileId id, const char* from, const char* to);
// Remove a file if it exists; failures are not reported.
void FileRemoveQuietly(const char* name);
