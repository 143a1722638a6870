#include "records/Import.h"

#include <string>

#include "platform/FileReplace.h"
#include "platform/Files.h"
#include "records/DumpReader.h"
#include "records/MemberFile.h"

// The rest of an open file, read to its end.
static std::string ReadToEnd(CheckedFile& file) {
  std::string bytes;
  char chunk[4096];
  while (size_t got = FileReadSome(file, chunk, sizeof chunk)) bytes.append(chunk, got);
  return bytes;
}

// The whole of keydash.tmp.
static std::string ReadDumpFile() {
  CheckedFile dump;
  FileOpenForReading(dump, FileId::Dump, DumpFileName);
  std::string text = ReadToEnd(dump);
  FileClose(dump);
  return text;
}

// A new file of `bytes` under `scratchName`, with the old member file's
// owner, group and permissions, flushed to the disk but not yet in its place.
static void PrepareReplacement(ReplacementFile& replacement, FileId id, const char* scratchName,
                               const char* target, const struct stat& old, const std::string& bytes) {
  ReplacementCreate(replacement, id, scratchName, target, &old);
  ReplacementWrite(replacement, bytes);
  ReplacementFinish(replacement);
}

// The dump is read whole and turned into the new member file's bytes before
// anything is written.  The new member file and the copy of the old one are
// both complete on the disk before either takes its place: the copy first,
// as keydash.bak, so that the old records are never gone before it is there.
// Without a dump the member file is closed at once, unchanged, so that other
// players need not wait for the caller's message and key.
bool RebuildMemberFile() {
  if (!FileExists(DumpFileName)) {
    FileClose(MemberFile);
    return false;
  }
  std::string text = ReadDumpFile();
  std::string memberBytes;
  if (!ReadDumpText(reinterpret_cast<const uint8_t*>(text.data()), text.size(), memberBytes)) {
    FileAbandon(MemberFile);
    FileFail(FileId::Dump, FileOp::Read, 106);
  }
  struct stat old {};
  OpenFileStatus(MemberFile, old);
  FileSeek(MemberFile, 0);
  std::string oldBytes = ReadToEnd(MemberFile);
  ReplacementFile members, backup;
  PrepareReplacement(members, FileId::MemberReplacement, MemberReplacementName, MemberFileName, old,
                     memberBytes);
  backup.companion = &members;
  PrepareReplacement(backup, FileId::Backup, BackupReplacementName, MemberBackupName, old, oldBytes);
  ReplacementInstall(backup);
  backup.companion = nullptr;
  ReplacementInstall(members);
  FileClose(MemberFile);
  return true;
}
