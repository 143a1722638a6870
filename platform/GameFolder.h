#pragma once
// The folder of the game's files: the one KEYDASH_DIR names when it is set
// and not empty, else the current folder.  Both programs enter it at start,
// before any file is touched and before the screen opens, so the files keep
// their plain names and a club's folder serves its players from anywhere.

#include <string>

// Make the folder KEYDASH_DIR names the current folder (nothing to do when
// it is unset or empty).  False when it cannot be entered, with `problem`
// the one line for standard error, line end included:
//   "<program>: KEYDASH_DIR <folder>: <reason>"
// (for instance "keydash: KEYDASH_DIR /srv/club: No such file or
// directory"); the caller then ends with status 1.
bool EnterGameFolder(const char* program, std::string& problem);
