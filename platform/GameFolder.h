#pragma once
// The folder of the game's files: the one KEYDASH_DIR names when it is set
// and not empty, else the current folder.  The game enters it at start,
// before any file is touched and before the screen opens, so the files keep
// their plain names and a club's folder serves its players from anywhere;
// keydash-stats finds it as a path and stays where it was started.

#include <string>

// Make the folder KEYDASH_DIR names the current folder (nothing to do when
// it is unset or empty).  False when it cannot be entered, with `problem`
// the one line for standard error, line end included:
//   "<program>: KEYDASH_DIR <folder>: <reason>"
// (for instance "keydash: KEYDASH_DIR /srv/club: No such file or
// directory"); the caller then ends with status 1.
bool EnterGameFolder(const char* program, std::string& problem);
// The same folder as a path, for a program that stays in the current folder
// because the user names files of his own from there (keydash-stats'
// --log): KEYDASH_DIR when it is set and not empty, else ".".  False when
// it cannot be entered, with `problem` as above.
bool FindGameFolder(const char* program, std::string& folder, std::string& problem);
