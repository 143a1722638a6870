#pragma once
// Files the game creates in a folder that its group may write belong to the
// group as much as to the player: a club's folder (group-owned,
// group-writable, set-group-ID) then lets every player of the group play,
// whatever each one's umask.  Elsewhere the umask holds.

// Give the file just created on `descriptor` (nothing written to it yet)
// group read and write permission when the folder holding `fileName` grants
// its group write permission and the file belongs to that group, as the
// folder's set-group-ID bit makes sure.  Called once, right after the
// creation.  A file that already holds data keeps its permissions, and a
// file system that keeps none (fchmod refused) leaves the file as created:
// the file is there and usable by its player either way.
void ShareNewFileWithFolderGroup(int descriptor, const char* fileName);
