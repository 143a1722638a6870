// The command line: the options set the settings of the layers that read
// them, the other arguments give the player's name.

#include "app/Options.h"

#include "console/TextScreen.h"
#include "game/GameLoop.h"
#include "game/Ghost.h"
#include "platform/Cp437.h"

int16_t NameArgCount = 0;
String255 TypedName;
bool RaceOption = false;
bool DailyOption = false;
bool PracticeOption = false;

// Only the second character of an option counts: -silent and /S both mean
// silence.  Anything else, a lone "-" included, asks for the help text.
static bool ReadOption(const String16& argument) {
  uint8_t letter = argument.length >= 2 ? argument.At(2) : 0;
  if (letter == 's' || letter == 'S') {
    SoundOn = false;
  } else if (letter == 'm' || letter == 'M') {
    MonoDisplay = true;
  } else if (letter == 'r' || letter == 'R') {
    RaceOption = true;
  } else if (letter == 'p' || letter == 'P') {
    PracticeOption = true;
  } else if (letter == 'g' || letter == 'G') {
    GhostAsked = true;
  } else if (letter == 'd' || letter == 'D') {
    DailyOption = true;
  } else {
    return false;
  }
  return true;
}

// An argument in the game's characters, converted from the terminal's
// character set as typed keys are: characters without a code and control
// codes dropped, then cut to 16 characters (never inside one).
static String16 ArgumentText(std::string_view bytes) {
  String16 text;
  for (size_t at = 0; at < bytes.size() && text.length < text.chars.size();) {
    uint8_t code = Cp437FromUtf8(bytes, at);
    if (Cp437IsText(code)) text.Append(code);
  }
  return text;
}

CommandLineResult ReadCommandLine(int argc, const char* const* argv) {
  SoundOn = true;
  MonoDisplay = false;
  RaceOption = false;
  DailyOption = false;
  GhostAsked = false;
  PracticeOption = false;
  NameArgCount = 0;
  TypedName.length = 0;
  for (int i = 1; i < argc; ++i) {
    String16 argument = ArgumentText(argv[i]);
    bool isOption = argument.length > 0 && (argument.At(1) == '-' || argument.At(1) == '/');
    if (isOption) {
      if (!ReadOption(argument)) return CommandLineResult::Help;
    } else {
      TypedName = argument;
      ++NameArgCount;
    }
  }
  // A race has racers and lines of its own; a practice minute draws its own
  // words and races nobody.
  bool raceWithOthers = RaceOption && (GhostAsked || DailyOption || PracticeOption);
  bool practiceWithOthers = PracticeOption && (GhostAsked || DailyOption);
  return raceWithOthers || practiceWithOthers ? CommandLineResult::Help : CommandLineResult::Play;
}
