#pragma once
// How a player's keys went before his first practice minute and since it
// (that minute and every game after it), for the Keys page: the same
// tallies as the one set of the keys (history/figures/Keys.h), split at
// the first game of the mode practice.

#include <cstddef>

#include "history/figures/Bests.h"
#include "history/figures/Keys.h"
#include "history/figures/PlayerFigures.h"

struct KeysAroundPractice {
  size_t firstPractice = NoGame;  // in figures.games: the first practice minute; NoGame for none
  KeyTallies before{};            // the keys of the games before it
  KeyTallies since{};             // the keys of it and of every game after it
};

// The split of a player's keys at his first practice minute; with none,
// every key is `before`.
KeysAroundPractice KeysAroundPracticeOf(const PlayerFigures& figures);
