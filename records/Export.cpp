#include "records/Export.h"

#include <string>

#include "platform/FileReplace.h"
#include "platform/Files.h"
#include "records/DumpReader.h"
#include "records/MemberFile.h"

// A name or date filled to its field with blanks, with "?" for each
// character that would end the line or the text.
template <int Capacity>
static ShortString<Capacity> DumpedField(const ShortString<Capacity>& field) {
  ShortString<Capacity> dumped;
  for (char c : field.View()) {
    bool endsLine = c == '\r' || c == '\n' || uint8_t(c) == DumpTextEnd;
    dumped.Append(endsLine ? uint8_t('?') : uint8_t(c));
  }
  while (dumped.length < Capacity) dumped.Append(uint8_t(' '));
  return dumped;
}

// Only the two positional fields can need a change.
MemberRecord DumpedRecord(const MemberRecord& record) {
  MemberRecord dumped = record;
  dumped.name = DumpedField(record.name);
  dumped.registered = DumpedField(record.registered);
  return dumped;
}

// The fields in their dump order, the integers in their shortest form.
std::string DumpLine(const MemberRecord& record) {
  return DumpedField(record.name).Str() + DumpedField(record.registered).Str() + " " + IntText(record.games) +
         " " + IntText(record.totalHits) + " " + IntText(record.totalMisses) + " " +
         IntText(record.bestScore) + " " + FormatExponent(record.recentAverage, 17) + " " +
         IntText(record.lastScore) + " " + IntText(record.previousScore);
}

// A member file that ends inside a record: the new dump is removed, then
// the read's error as the member file reports it.
[[noreturn]] static void FailPartialRecord(ReplacementFile& dump) {
  ReplacementDiscard(dump);
  FileAbandon(MemberFile);
  FileFail(FileId::Member, FileOp::Read, 100);
}

// Read the open member file to its end in bytes, one whole record at a time,
// into the new dump (in chunks, so that a file of any size needs little
// memory), which takes keydash.tmp's place once it is complete.
void WriteMemberDump() {
  constexpr size_t ChunkSize = 65536;
  ReplacementFile dump;
  struct stat old {};
  ReplacementCreateOrRewrite(dump, FileId::Dump, DumpReplacementName, DumpFileName,
                             RegularFileStatus(DumpFileName, old) ? &old : nullptr, MemberFileName);
  long size = FileSize(MemberFile);
  std::string text;
  while (FilePosition(MemberFile) < size) {
    uint8_t bytes[MemberRecordSize];
    if (FileReadSome(MemberFile, bytes, sizeof bytes) != sizeof bytes) FailPartialRecord(dump);
    text += DumpLine(UnpackMemberRecord(bytes)) + "\r\n";
    if (text.size() >= ChunkSize) {
      ReplacementWrite(dump, text);
      text.clear();
    }
  }
  ReplacementWrite(dump, text);
  ReplacementCommit(dump);
  FileClose(MemberFile);
}
