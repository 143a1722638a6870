#pragma once
// Appending a line to a text file in the current directory that the game
// keeps for the player's own use (the history of games).  Unlike the checked
// files of platform/Files.h, a failure here never ends the program: the
// caller is told why and carries on.

#include <string>
#include <string_view>

// Append `line` to the file `name` in one write(2) with O_APPEND, `header`
// in front of it in the same write when the file is new or empty; a file
// whose last line lacks its line end gets one first, so the new line stands
// on its own.  The caller holds a lock that every writer of the file takes.
// The line is whole or absent: a write that stores only part of it (a full
// disk) is cut back to the file's old length.  Only a regular file is
// written: a symbolic link is followed to an existing regular file, but a
// link to nothing, a directory, a FIFO or a device is refused, and nothing
// is created anywhere but under `name` itself.  Returns false with `reason`
// (a short phrase for the player) on any failure; no other file is touched.
bool FileAppendLine(const char* name, std::string_view header, std::string_view line, std::string& reason);
