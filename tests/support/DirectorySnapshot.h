#pragma once
// Everything a directory holds, as one text to compare before and after:
// each entry's name and kind, a link's target, a file's bytes.  Entries of
// subdirectories are listed too.

#include <string>

std::string DirectorySnapshot(const std::string& path);
