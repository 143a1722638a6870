// Start-up: seed, options and name arguments, the switch to the 80x25
// screen, then the play flow.

#include "app/Options.h"
#include "app/PlayFlow.h"
#include "console/TextScreen.h"
#include "console/TitleScreen.h"
#include "game/WordTable.h"
#include "platform/Clock.h"
#include "platform/Process.h"
#include "platform/Tone.h"
#include "platform/Video.h"

bool SoundOn = false;
bool MonoDisplay = false;
uint8_t SavedVideoMode = 0;
int16_t NameArgCount = 0;
String255 TypedName;

// Only the second character of an option counts: -silent and /S both mean
// silence.  Anything else, a lone "-" included, asks for the help text.
static bool ReadOption(const String16& argument) {
  uint8_t letter = argument.length >= 2 ? argument.At(2) : 0;
  if (letter == 's' || letter == 'S') {
    SoundOn = false;
  } else if (letter == 'm' || letter == 'M') {
    MonoDisplay = true;
  } else {
    return false;
  }
  return true;
}

CommandLineResult ReadCommandLine(int argc, const char* const* argv) {
  SoundOn = true;
  MonoDisplay = false;
  NameArgCount = 0;
  TypedName.length = 0;
  for (int i = 1; i < argc; ++i) {
    String16 argument(argv[i]);
    bool isOption = argument.length > 0 && (argument.At(1) == '-' || argument.At(1) == '/');
    if (isOption) {
      if (!ReadOption(argument)) return CommandLineResult::Help;
    } else {
      TypedName = argument;
      ++NameArgCount;
    }
  }
  return CommandLineResult::Play;
}

[[noreturn]] void KeydashMain(int argc, const char* const* argv) {
  ProcessInstallSignalHandlers();
  SeedRandomWords(ClockSeed());
  if (ReadCommandLine(argc, argv) == CommandLineResult::Help) {
    PrintHelp();
    ProcessExit(1);
  }
  if (SoundOn) ToneStart();
  SavedVideoMode = GetVideoMode();
  SetVideoMode(TextVideoMode);
  SetCursorVisible(false);
  RunPlayFlow();
}
