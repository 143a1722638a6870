#pragma once
// Which games the views show, as --since and --last choose them: the one
// rule of the text views and the pages alike.  A player's view (his text,
// his four pages) shows his games started on the date or later, the latest
// N of them; every player's view and the club's boards show everybody's
// games started on the date or later, the latest N of the whole history.

#include <string>
#include <vector>

#include "history/GameEntry.h"

struct GameChoice {
  std::string since;  // "YYYY-MM-DD": the games started that day or later; empty for all
  long last = 0;      // the latest N games of those; 0 for all
};

// Whether a choice leaves any game out.
// Whether a game started on or after the `since` date (its local date, as
// the history writes it); --last is left to the keeping below.
bool StartedSince(const GameChoice& choice, const GameEntry& game);

// Keeps the latest `last` games (0: all) of those given in any order: a few
// more are held and the oldest let go now and then; KeepOnlyLatest, at the
// end, leaves exactly those, in the order they started.
void KeepLatest(std::vector<GameEntry>& games, const GameEntry& game, long last);
void KeepOnlyLatest(std::vector<GameEntry>& games, long last);

// The choice in words for a header: "since 2026-12-01, last 20" (the date
// as given); empty for none.
std::string ChoiceText(const GameChoice& choice);
