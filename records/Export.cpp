#include <string>

#include "app/Exit.h"
#include "app/Options.h"
#include "platform/Files.h"
#include "records/Dump.h"
#include "records/MemberFile.h"

// The fields in their dump order, the integers in their shortest form.
std::string DumpLine(const MemberRecord& record) {
  return record.name.Str() + record.registered.Str() + " " + IntText(record.games) + " " +
         IntText(record.totalHits) + " " + IntText(record.totalMisses) + " " + IntText(record.bestScore) +
         " " + FormatExponent(record.recentAverage, 17) + " " + IntText(record.lastScore) + " " +
         IntText(record.previousScore);
}

// Read the open member file to its end in bytes, one whole record at a time,
// and write a line for each.
void ExportMembers() {
  CheckedFile dump;
  FileCreate(dump, FileId::Dump, DumpFileName);
  long size = FileSize(MemberFile);
  while (FilePosition(MemberFile) < size) {
    MemberRecord record;
    ReadMemberRecord(MemberFile, record);
    FileWriteText(dump, DumpLine(record) + "\r\n");
  }
  FileClose(dump);
  FileClose(MemberFile);
  ProgramExit(SavedVideoMode, 0);
}
