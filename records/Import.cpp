#include <string>

#include "app/Exit.h"
#include "app/Options.h"
#include "console/Keyboard.h"
#include "console/TextScreen.h"
#include "platform/FileReplace.h"
#include "platform/Files.h"
#include "records/Dump.h"
#include "records/DumpReader.h"
#include "records/MemberFile.h"

// No dump to import: say so at the display cursor, wait for a key and end
// with exit code 1.  The member file is closed first, unchanged, so that
// other players need not wait for the key.
[[noreturn]] static void ReportMissingDump() {
  FileClose(MemberFile);
  WriteStandardOutput(std::string("Can't find: ") + DumpFileName + "\n");
  WaitKey();
  ProgramExit(SavedVideoMode, 1);
}

// The whole of keydash.tmp.
static std::string ReadDumpFile() {
  CheckedFile dump;
  FileOpenForReading(dump, FileId::Dump, DumpFileName);
  std::string text;
  char chunk[4096];
  while (size_t got = FileReadSome(dump, chunk, sizeof chunk)) text.append(chunk, got);
  FileClose(dump);
  return text;
}

// The dump is read whole and turned into the new member file's bytes before
// anything is written; only then does the new file take the old one's place.
void ImportMembers() {
  if (!FileExists(DumpFileName)) ReportMissingDump();
  std::string text = ReadDumpFile();
  std::string memberBytes;
  if (!ReadDumpText(reinterpret_cast<const uint8_t*>(text.data()), text.size(), memberBytes)) {
    FileAbandon(MemberFile);
    FileFail(FileId::Dump, FileOp::Read, 106);
  }
  struct stat old {};
  OpenFileStatus(MemberFile, old);
  ReplacementFile members;
  ReplacementCreate(members, FileId::MemberReplacement, MemberReplacementName, MemberFileName, &old);
  ReplacementWrite(members, memberBytes);
  ReplacementCommit(members);
  FileClose(MemberFile);
  ProgramExit(SavedVideoMode, 0);
}
