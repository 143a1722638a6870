#pragma once
// Appending a line to a text file in the current directory that the game
// keeps for the player's own use (the history of games).  Unlike the checked
// files of platform/Files.h, a failure here never ends the program: the
// caller is told why and carries on.  The caller holds a lock that every
// writer of the file takes, from the open to the append.

#include <string>
#include <string_view>

#include "platform/Files.h"

struct AppendFile {
  int descriptor = -1;
  const char* name = "";
  long size = 0;  // its length when opened; 0 for a new file
};

// Open `name` for appending, or create it empty under this name when it is
// missing.  Only a regular file of one name is written: a symbolic link
// (to anything), a file with another name as well (a hard link), a
// directory, a FIFO or a device is refused, and so is the file that
// `spared` names (a member file kept elsewhere through a link to this
// name); nothing is created anywhere but under `name` itself.  False with
// `reason` (a short phrase for the player) on any failure; no file is
// touched then.
bool FileAppendOpen(AppendFile& file, const char* name, const char* spared, std::string& reason);
// The first line of the open file, without its line end (at most 64 KiB of
// it); empty for a new or empty file.  False with `reason` when it cannot
// be read.
bool FileAppendFirstLine(AppendFile& file, std::string& line, std::string& reason);
// Append `text` in one write(2) with O_APPEND and flush it to the disk; a
// file whose last line lacks its line end gets one first, so that the text
// starts a line.  The text is whole or absent: a write that stores only
// part of it (a full disk) is cut back to the file's old length.  The file
// is closed either way.  False with `reason` on a failure.
bool FileAppendText(AppendFile& file, std::string_view text, std::string& reason);
// Close without writing.
void FileAppendClose(AppendFile& file);
