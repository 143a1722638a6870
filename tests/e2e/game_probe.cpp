// Game probe: one game on the real bridges, for measuring a game in a real
// terminal before and apart from the play flow.  Plays for the member PROBE
// in keydash.mem of the current directory and ends with exit code 0 after
// N at "Try again? (Y/N)", 10 after Y.
//
//   game_probe [-s] [seed]      -s: silence; seed: the words drawn

#include <cstdlib>
#include <cstring>

#include "app/Exit.h"
#include "app/Options.h"
#include "console/TextScreen.h"
#include "game/GameLoop.h"
#include "game/WordTable.h"
#include "platform/Clock.h"
#include "platform/Process.h"
#include "platform/Tone.h"
#include "platform/Video.h"
#include "records/MemberFile.h"

// The start-up of the game, then one game.
int main(int argc, char** argv) {
  ProcessInstallSignalHandlers();
  SoundOn = true;
  uint64_t seed = ClockSeed();
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "-s") == 0) SoundOn = false;
    else seed = std::strtoull(argv[i], nullptr, 10);
  }
  SeedRandomWords(seed);
  if (SoundOn) ToneStart();
  SavedVideoMode = GetVideoMode();
  SetVideoMode(TextVideoMode);
  SetCursorVisible(false);
  ClearScreen();
  CurrentMember.name.Assign("PROBE   ");
  OpenMemberFile();
  FindMember();
  BeginGameRecord();
  bool again = PlayGame();
  ProgramExit(SavedVideoMode, again ? 10 : 0);
}
