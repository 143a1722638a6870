#pragma once
// The rule of the game's player names, for the name typed at the prompt or
// given on the command line and for a name of the history alike.

#include <string>
#include <string_view>

#include "platform/ShortString.h"

// The game's form of a name in code page 437: its first 8 codes with a..z
// in capitals, filled with blanks; a blank name is GUEST.
String8 PlayerNameOf(std::string_view codes);
// The name as a screen line shows it: without the blanks that pad it.
std::string NameWithoutPadding(const String8& name);
