#include "records/InterruptedCopies.h"

#include "platform/FileReplaceByCopy.h"
#include "records/DumpReader.h"
#include "records/Export.h"
#include "records/Import.h"
#include "records/MemberFile.h"
#include "records/Ranking.h"

// One file replaced whole, with its new file and the file its failures are
// reported against.
struct ReplacedFile {
  FileId id;
  const char* scratchName;
  const char* target;
};

static const ReplacedFile ReplacedFiles[] = {
    {FileId::MemberReplacement, MemberReplacementName, MemberFileName},
    {FileId::Backup, BackupReplacementName, MemberBackupName},
    {FileId::Dump, DumpReplacementName, DumpFileName},
    {FileId::Ranking, RankingReplacementName, RankingFileName},
};

void FinishInterruptedCopies() {
  for (const ReplacedFile& file : ReplacedFiles) ReplacementFinishCopy(file.id, file.scratchName, file.target);
}
