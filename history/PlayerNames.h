#pragma once
// Player names as the game makes them: code page 437, capitals for a..z,
// cut or blank-filled to 8 characters, GUEST for a blank name.  The history
// and the command line give names in UTF-8; both are brought to that form
// so that they match the way the game matches them.

#include <string>
#include <string_view>

#include "platform/ShortString.h"

// The game's name of raw code page 437 text.
String8 GameName(std::string_view codes);
// The game's name of a name from keydash.log (UTF-8 glyphs); false when a
// character has no code page 437 code.
bool GameNameOfGlyphs(std::string_view text, String8& name);
// The names a command-line argument stands for: the argument's characters
// in code page 437 (as typed at the game's prompt) and its bytes as they
// are (as the game takes a name on its own command line).  Both are the
// same for a name of plain ASCII.
struct NameArgument {
  String8 typed;
  String8 asBytes;
};
NameArgument GameNamesOfArgument(std::string_view argument);
// The name for the screen: UTF-8, trailing blanks dropped.
std::string ShownName(const String8& name);
