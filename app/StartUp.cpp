// Start-up: seed, options and name arguments, the terminal it needs, the
// switch to the 80x25 screen, then the play flow.

#include "app/StartUp.h"

#include <string>

#include "app/Options.h"
#include "app/PlayFlow.h"
#include "console/TextScreen.h"
#include "console/TitleScreen.h"
#include "game/GameLoop.h"
#include "game/RandomWord.h"
#include "platform/Clock.h"
#include "platform/GameFolder.h"
#include "platform/Process.h"
#include "platform/Tone.h"
#include "platform/Video.h"

void KeydashMain(int argc, const char* const* argv) {
  ProcessInstallSignalHandlers();
  SeedRandomWords(ClockSeed());
  if (ReadCommandLine(argc, argv) == CommandLineResult::Help) {
    PrintHelp();
    ProcessExit(1);
  }
  if (std::string problem; !EnterGameFolder("keydash", problem)) {
    ProcessWriteStandardError(problem);
    ProcessExit(1);
  }
  if (const char* stream = ProcessStreamNotTerminal()) {
    ProcessWriteStandardError(std::string("keydash: ") + stream + " is not a terminal\n");
    ProcessExit(1);
  }
  if (SoundOn) ToneStart();
  SavedVideoMode = GetVideoMode();
  SetVideoMode(TextVideoMode);
  SetCursorVisible(false);
  RunPlayFlow();
}
