#pragma once
// Games of a made-up history, as a player's minute leaves them in
// keydash.log: the hits of each key, the misses with their words, a mode.

#include <string>
#include <utility>
#include <vector>

#include "history/GameEntry.h"

struct MissIn {
  char key;
  std::string word;
};
// A whole minute of `name` started at `started` ("2026-12-01T10:00:00+09:00"):
// `hits` of each key (hits the sum of them), those misses, that mode.
GameEntry PlayedGame(const std::string& started, const char* name, const std::vector<std::pair<char, int>>& hits,
                     const std::vector<MissIn>& misses = {}, PlayMode mode = PlayMode::Ordinary);
