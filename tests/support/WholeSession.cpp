#include "tests/support/WholeSession.h"

#include <vector>

#include "app/Options.h"
#include "app/StartUp.h"
#include "console/TextScreen.h"
#include "platform/Video.h"
#include "platform/virtual/Virtual.h"
#include "records/History.h"
#include "records/MemberFile.h"
#include "tests/support/ScreenScript.h"

void FreshProgram() {
  VirtualReset();
  SavedVideoMode = ShellVideoMode;
  CurrentColumn = CurrentRow = 0;
  CurrentAttribute = 0;
  CurrentMember = MemberRecord{};
  MemberFound = false;
  HeldLastScore = 0;
  RecordMessage = String16();
  GamesNotKept = 0;
}

ChildRunResult PlaySession(const std::string& name, int games, const std::function<bool()>& prepare) {
  FreshProgram();
  std::vector<ScreenStep> steps;
  for (int game = 1; game <= games; ++game) {
    steps.push_back({12, "_", "\x1b"});
    steps.push_back({13, "Try again? (Y/N)", game < games ? "y" : "n"});
  }
  steps.push_back({1, "RANKING", "k"});
  FollowScreenScript(steps);
  return RunInChild(prepare, [&name] {
    const char* args[] = {"keydash", "-s", name.c_str()};
    KeydashMain(3, args);
  });
}
