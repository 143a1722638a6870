#pragma once
// The two views of the history as text for standard output, every line
// ending in "\n".  Lines of text fit 80 columns; the score chart is as wide
// as the terminal.

#include <string>
#include <string_view>
#include <vector>

#include "records/MemberRecord.h"
#include "stats/Figures.h"
#include "stats/ViewLooks.h"

// One player's games (at least one, oldest first), and the player's record
// of keydash.mem for the lifetime figures (null when there is none).
std::string PlayerView(const GameRun& games, const MemberRecord* member, const ViewLooks& looks);
// Every player of the games (at least one), one line each.
std::string PlayersView(const GameRun& games, const ViewLooks& looks);

// Helpers the views share.
// A number with one decimal.
std::string OneDecimal(double value);
// A line of text with its line end, broken after a ", " into lines
// that fit 80 columns (continued with an indent of 2) when it is longer.
std::string WrappedLine(std::string_view text);
// Text blank-filled on the right to `width` columns (never cut).
std::string PadRight(std::string_view text, int width);
// Text blank-filled on the left to `width` columns (never cut).
std::string PadLeft(std::string_view text, int width);
