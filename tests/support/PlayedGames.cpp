#include "tests/support/PlayedGames.h"

#include <algorithm>

#include "history/HistoryReader.h"
#include "records/PlayerName.h"

GameEntry PlayedGame(const std::string& started, const char* name, const std::vector<std::pair<char, int>>& hits,
                     const std::vector<MissIn>& misses, PlayMode mode) {
  GameEntry game;
  game.started = started;
  ReadStartInstant(started, game.startInstant);
  game.name = PlayerNameOf(name);
  int total = 0;
  for (auto [key, count] : hits) {
    game.hitsByKey.push_back(KeyHits{uint8_t(key), int16_t(count)});
    total += count;
  }
  std::sort(game.hitsByKey.begin(), game.hitsByKey.end(),
            [](const KeyHits& a, const KeyHits& b) { return a.key < b.key; });
  for (const MissIn& miss : misses) game.missed.push_back(KeyMiss{uint8_t(miss.key), miss.word});
  game.hits = int16_t(total);
  game.misses = int16_t(misses.size());
  game.score = int16_t(game.hits - game.misses);
  int keys = game.hits + game.misses;
  game.missRateTenths = int16_t(keys == 0 ? 0 : (1000 * game.misses + keys / 2) / keys);
  game.seconds = 60;
  for (int second = 0; second < HistorySeconds && total > 0; ++second) {
    int16_t share = int16_t(total / (HistorySeconds - second));
    game.hitsPerSecond[size_t(second)] = share;
    total -= share;
  }
  game.mode = mode;
  return game;
}
