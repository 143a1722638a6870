/*
 * Filters games by start date and holds the latest N in a buffer that KeepLatest trims as it grows
 * and KeepOnlyLatest finally sorts and cuts.
 */
#include "history/figures/Choice.h"

#include <algorithm>

bool StartedSince(const GameChoice& choice, const GameEntry& game) {
  return choice.since.empty() || StartDate(game) >= std::string_view(choice.since);
}

void KeepLatest(std::vector<GameEntry>& games, const GameEntry& game, long last) {
  games.push_back(game);
  // With last = 20 the trim waits for 104 games and leaves 20, so its cost is spread over many
  // additions; between trims the list is unsorted.
  if (last <= 0 || games.size() < 2 * size_t(last) + 64) return;
  std::nth_element(games.begin(), games.end() - last, games.end(), StartedBefore);
  games.erase(games.begin(), games.end() - last);
}

void KeepOnlyLatest(std::vector<GameEntry>& games, long last) {
  std::sort(games.begin(), games.end(), StartedBefore);
  if (last > 0 && games.size() > size_t(last)) games.erase(games.begin(), games.end() - last);
}

std::string ChoiceText(const GameChoice& choice) {
  std::string text;
  if (!choice.since.empty()) text = "since " + choice.since;
  if (choice.last > 0) text += (text.empty() ? "last " : ", last ") + std::to_string(choice.last);
  return text;
}
