#include "tests/support/Sessions.h"

#include <string>
#include <vector>

#include "app/Options.h"
#include "app/StartUp.h"
#include "console/TextScreen.h"
#include "platform/Video.h"
#include "platform/virtual/Virtual.h"
#include "records/Export.h"
#include "history/HistoryAppend.h"
#include "records/Import.h"
#include "records/MemberFile.h"
#include "records/Ranking.h"
#include "tests/support/ScreenScript.h"

void FreshProgram() {
  VirtualReset();
  SavedVideoMode = ShellVideoMode;
  CurrentColumn = CurrentRow = 0;
  CurrentAttribute = 0;
  CurrentMember = MemberRecord{};
  MemberFound = false;
  MemberFile = CheckedFile{};
  HeldLastScore = 0;
  RecordMessage = String16();
  GamesNotKept = 0;
  // A run killed with a new file pending left its name registered.
  for (const char* name : {RankingReplacementName, DumpReplacementName, MemberReplacementName,
                           BackupReplacementName})
    FileKeepOnFailure(name);
}

std::function<void()> SessionOf(const char* name, int games) {
  FreshProgram();
  std::vector<ScreenStep> steps;
  for (int game = 1; game <= games; ++game) {
    steps.push_back({12, "_", "\x1b"});
    steps.push_back({13, "Try again? (Y/N)", game < games ? "y" : "n"});
  }
  if (games > 0) steps.push_back({1, "RANKING", "k"});
  FollowScreenScript(steps);
  std::string argument = name;
  return [argument] {
    const char* args[] = {"keydash", "-s", argument.c_str()};
    KeydashMain(3, args);
  };
}

ChildRunResult PlaySession(const std::string& name, int games, const std::function<bool()>& prepare) {
  return RunInChild(prepare, SessionOf(name.c_str(), games));
}
