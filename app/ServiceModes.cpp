#include "app/ServiceModes.h"

#include <string>

#include "console/Keyboard.h"
#include "console/TextScreen.h"
#include "platform/Exit.h"
#include "platform/Video.h"
#include "records/DumpReader.h"
#include "records/Export.h"
#include "records/Import.h"

void ExportMembers() {
  WriteMemberDump();
  ProgramExit(SavedVideoMode, 0);
}

// No dump to import: the member file is closed already; the message, a key
// and exit code 1.
void ImportMembers() {
  if (RebuildMemberFile()) ProgramExit(SavedVideoMode, 0);
  WriteStandardOutput(std::string("Can't find: ") + DumpFileName + "\n");
  WaitKey();
  ProgramExit(SavedVideoMode, 1);
}
