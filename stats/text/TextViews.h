#pragma once
// keydash-stats as text: the view of one player or of every player, the
// chosen games as CSV, or the drill line, each computed while the
// histories are read, holding what it shows and no more: the CSV is
// written a game at a time as it comes, the view of every player holds one
// small record a player, one player's view his games.

#include <string>
#include <string_view>

#include "history/GameEntry.h"
#include "history/StoredFiles.h"
#include "stats/Options.h"
#include "stats/text/ViewLooks.h"

// Standard output as the text goes out: held whole (for the tests and a
// caller that writes it itself), or sent a piece at a time.
struct TextOutput {
  std::string text;        // what is written and not sent yet
  bool streaming = false;  // sent to standard output whenever a piece has grown
  bool failed = false;     // a write failed: nothing more is sent
  std::string reason;      // why
};
// Appends text, and sends a grown piece when streaming.
void EmitText(TextOutput& out, std::string_view text);
// The same of a game's line of the history and its line end.
void EmitGameLine(TextOutput& out, const GameEntry& game);
// Sends what is held when streaming; false once a write has failed.
bool SendText(TextOutput& out);

// The text of the chosen form (views, CSV or drill) of the stored files;
// returns the exit status: 0, or 1 when a history could not be read to
// its end (the reason in `err`).
int ShowStatsText(const StatsOptions& options, StoredFiles& files, const ViewLooks& looks, TextOutput& out,
                  std::string& err);
