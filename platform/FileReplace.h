#pragma once
// Replacing a file's whole content in one step, so that a failure on the way
// never leaves it half written.

#include <cstddef>

#include "platform/Files.h"

// Write `size` bytes to a new file `scratchName` in the current directory
// (removing one of that name first), with the permissions `target` has,
// flush it to the disk and rename it over `target`.  Any failure removes the scratch file before the run-time error
// (reported against `id`, platform/Files.h) ends the program; `target` is
// then exactly as it was.  The caller holds whatever lock guards `target`.
void FileReplaceWhole(FileId id, const char* scratchName, const char* target, const void* bytes,
                      size_t size);
