#include "platform/FolderShare.h"

#include <sys/stat.h>

#include <cstring>
#include <string>

#include "platform/Disk.h"

// The folder part of a file name: "." for a bare name, "/" for one at the root.
static std::string FolderOf(const char* fileName) {
  const char* slash = std::strrchr(fileName, '/');
  if (slash == nullptr) return ".";
  if (slash == fileName) return "/";
  return std::string(fileName, size_t(slash - fileName));
}

// Only the group's read and write bits are added; the others' stay as the
// umask made them.  The group must be the folder's: a file of the player's
// own group in a folder without the set-group-ID bit would open it to
// another group than the one the folder is shared with.
void ShareNewFileWithFolderGroup(int descriptor, const char* fileName) {
  struct stat folder {}, file {};
  if (DiskNameStatus(FolderOf(fileName).c_str(), folder) != 0 || (folder.st_mode & S_IWGRP) == 0) return;
  if (DiskStatus(descriptor, file) != 0 || !S_ISREG(file.st_mode) || file.st_size != 0) return;
  if (file.st_gid != folder.st_gid) return;
  mode_t shared = (file.st_mode & 0777) | S_IRGRP | S_IWGRP;
  if (shared != (file.st_mode & 0777)) DiskChangeMode(descriptor, shared);
}
