// Start-up: seed, options and name arguments, the terminal it needs, the
// switch to the 80x25 screen, then the play flow.

#include "app/StartUp.h"

#include <cstdlib>
#include <string>
#include <string_view>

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

// Why a game over ssh plays no sound, said once after the terminal is
// handed back.
static constexpr const char* SshSilenceNotice =
    "keydash: no sound: the game runs over ssh (KEYDASH_SOUND=on plays it on this host's sound card)\n";

// A game in an ssh session would play its tunes on the host's sound card,
// in a room its player is not in, unless KEYDASH_SOUND=on asks for that.
static bool SoundWouldPlayElsewhere() {
  auto set = [](const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
  };
  const char* asked = std::getenv("KEYDASH_SOUND");
  bool wanted = asked != nullptr && std::string_view(asked) == "on";
  return (set("SSH_CONNECTION") || set("SSH_TTY")) && !wanted;
}

void KeydashMain(int argc, const char* const* argv) {
  ProcessInstallSignalHandlers();
  SeedRandomWords(ClockSeed());
  if (ReadCommandLine(argc, argv) == CommandLineResult::Help) {
    PrintHelp();
    ProcessExit(1);
  }
  if (NoColourAsked()) MonoDisplay = true;  // the monochrome looks of -m
  if (std::string problem; !EnterGameFolder("keydash", problem)) {
    ProcessWriteStandardError(problem);
    ProcessExit(1);
  }
  if (const char* stream = ProcessStreamNotTerminal()) {
    ProcessWriteStandardError(std::string("keydash: ") + stream + " is not a terminal\n");
    ProcessExit(1);
  }
  if (SoundOn && SoundWouldPlayElsewhere()) {
    SoundOn = false;
    ProcessSetExitNotice(SshSilenceNotice, ExitNoticeKind::Sound);
  }
  if (SoundOn) ToneStart();
  SavedVideoMode = GetVideoMode();
  SetVideoMode(TextVideoMode);
  SetCursorVisible(false);
  RunPlayFlow();
}
