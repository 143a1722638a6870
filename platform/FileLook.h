#pragma once
// The game's files opened only to be read, for a program that never writes
// them (keydash-stats): a failure is told to the caller as a short phrase
// and never ends the program.  The file is a CheckedFile all the same, so
// the locks and sizes of platform/Files.h apply to it as in the game.

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/Files.h"

enum class FileLookOpen { Opened, Missing, Refused };

// Open an existing regular file for reading only, following a symbolic
// link, without waiting (a FIFO of that name is refused, never waited on).
// Missing when there is no file of that name; Refused with `reason` ("Is a
// directory", "Permission denied", "not a regular file") when it cannot be
// read.
FileLookOpen FileOpenToLook(CheckedFile& file, FileId id, const char* name, std::string& reason);
// Whether `name` is a symbolic link (to anything, or to nothing).
bool NameIsLink(const char* name);
// Read up to `size` bytes from byte `offset` (the file position is left as
// it is); `got` is 0 at the end.  False with `reason` when the read fails.
bool FileLookRead(CheckedFile& file, int64_t offset, void* buffer, size_t size, size_t& got, std::string& reason);
