#pragma once
// Player names between the game's form (records/PlayerName.h: code page
// 437, 8 characters, capitals) and UTF-8, in which the history and the
// command line give them, so that both match the way the game matches.

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/ShortString.h"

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
// Whether a game's name is one of those the argument stands for.
inline bool NamedBy(const String8& name, const NameArgument& argument) {
  return name == argument.typed || name == argument.asBytes;
}
// The name as the history writes it and the screen shows it: UTF-8,
// without the blanks that pad it to 8 characters.
std::string ShownName(const String8& name);
// A name of the game's form (all 8 characters, as every name read from the
// history is) as one number, for a table of players.
inline uint64_t NameKey(const String8& name) {
  uint64_t key = 0;
  std::memcpy(&key, name.chars.data(), sizeof key);
  return key;
}
