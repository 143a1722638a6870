#pragma once
// The two views of the history as text for standard output, every line
// ending in "\n".  Lines of text fit 80 columns; the score chart is as wide
// as the terminal.  Fitted, a view fits a screen of 80x24 with a line for
// the shell's prompt to spare (what matters most of it); full, it shows
// everything.

#include <string>
#include <string_view>

#include "history/figures/PlayerFigures.h"
#include "history/figures/Players.h"
#include "records/MemberRecord.h"
#include "stats/text/ViewLooks.h"

enum class ViewLength { Fitted, Full };

// One player's figures (of at least one game), and the player's record of
// keydash.mem for the lifetime figures (null when there is none).  Fitted:
// at most 22 lines, 23 when the lifetime figures take two.
std::string PlayerView(const PlayerFigures& figures, const MemberRecord* member, const ViewLooks& looks,
                       ViewLength length);
// Every player of the games (at least one), one line each; fitted, the
// first FittedPlayers of the ranking and a line for the rest (at most 22 lines).
constexpr size_t FittedPlayers = 18;
std::string PlayersView(const PlayersTally& players, const ViewLooks& looks, ViewLength length);

// A line of text with its line end, broken after a ", " into lines
// that fit 80 columns (continued with an indent of 2) when it is longer.
std::string WrappedLine(std::string_view text);
// A date the game wrote with blanks for leading zeros ("2027- 1- 2", as
// keydash.mem keeps it) in ISO form, "2027-01-02"; any other text as it is.
std::string IsoDate(std::string_view date);
