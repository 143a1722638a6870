#pragma once
// A game's line of keydash.log, as the game writes it after a game and as
// keydash-stats --csv writes a game it read: the one writer of the line.

#include <string>

#include "history/Columns.h"
#include "history/GameEntry.h"

// A key as the lists write it: its UTF-8 glyph, the blank as "_".
void AppendKeyText(std::string& out, uint8_t key);
std::string KeyText(uint8_t key);

// Appends the field of `column` of a game, quoted as CSV needs it (a name
// with a comma; a list holding a comma or a quote as a key).
void AppendGameField(std::string& out, const GameEntry& game, HistoryColumn column);
// Appends the line of a game in this version's column order, without its
// line end: its writtenLine as it is when it has one.
void AppendGameLine(std::string& out, const GameEntry& game);
std::string GameLine(const GameEntry& game);
