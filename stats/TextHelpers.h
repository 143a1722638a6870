#pragma once
// The texts both views of keydash-stats write, the pages and the text
// alike: one rounding of a figure, one padding to a column.  In UTF-8, a
// column a character.

#include <string>
#include <string_view>

#include "stats/Options.h"

// A number with one decimal, halves rounded away from zero ("2.3" for
// 2.25), never "-0.0".
std::string OneDecimal(double value);
// The same without a decimal that is naught: "232" for 232.0, "2.1".
std::string ShortDecimal(double value);
// Text blank-filled on the right to `width` columns (never cut).
std::string PadRight(std::string_view text, int width);
// Text blank-filled on the left to `width` columns (never cut).
std::string PadLeft(std::string_view text, int width);

// The history read, in words: keydash.log, the --log FILE, or "the 3
// histories".
std::string HistoryWords(const StatsOptions& options);
// The games chosen, in words: " of TARO since 2026-12-01" (the name as the
// game has it), empty when all are.
std::string ChoiceWords(const StatsOptions& options);
// The one line of a view with no game to show (no line end), at most 80
// columns: no history at all, one with no game yet (a header alone), one
// whose every line is damaged, or none of the chosen games in it.
std::string NoHistoryNote(const StatsOptions& options, bool historyFound);
std::string NoGameReadNote(const StatsOptions& options);
std::string NoGamesNote(const StatsOptions& options);
