#pragma once
// A fresh temporary directory that the test works in: created and entered
// on construction, left and removed (with everything in it) on destruction.

#include <string>

struct TempDir {
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  std::string path;      // absolute path of the directory
  std::string previous;  // working directory before, restored at the end
};
