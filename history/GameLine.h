#pragma once
// A game's line of keydash.log, as the game writes it after a game and as
// keydash-stats --csv writes a game it read: the one writer of the line.

#include <string>

#include "history/Columns.h"
#include "history/GameEntry.h"

// A key as the lists write it: its UTF-8 glyph, the blank as "_".
void AppendKeyText(std::string& out, uint8_t key);
std::string KeyText(uint8_t key);
// A key typed, as `typed` writes it: as the lists write a key, except that
// a key with no printable form (the control codes 0 to 31 and 127: Tab,
// Enter, Backspace, Ctrl with a letter) and the underscore, whose glyph
// the lists give the blank, are written "U+" and the code in four
// hexadecimal digits ("U+0009" for Tab, "U+005F" for "_"): never one
// glyph, so never a printable key, and nothing CSV quotes.
void AppendTypedKeyText(std::string& out, uint8_t key);
// A time in hundredths of a second as the lap marks show it: "14.92".
void AppendHundredths(std::string& out, int32_t hundredths);

// Appends the field of `column` of a game, quoted as CSV needs it (a name
// with a comma; a list holding a comma or a quote as a key).
void AppendGameField(std::string& out, const GameEntry& game, HistoryColumn column);
// Appends the line of a game in this version's column order, without its
// line end: its writtenLine as it is when it has one.
void AppendGameLine(std::string& out, const GameEntry& game);
std::string GameLine(const GameEntry& game);
