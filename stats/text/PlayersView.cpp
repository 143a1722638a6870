// keydash-stats: every player, one line each.

#include <algorithm>
#include <map>

#include "platform/ShortString.h"
#include "stats/Charts.h"
#include "stats/PlayerNames.h"
#include "stats/Views.h"

namespace {

constexpr int TextColumns = 79;  // the widest line, so that it never wraps at 80
constexpr int FiguresWidth = 42;  // name and figures, and the gap before the sparkline

// One player's games and figures.
struct PlayerLine {
  String8 name;
  GameRun games;
  ScoreFigures figures;
};

// The latest scores as a sparkline `width` wide, from the player's lowest
// of them to the highest.
std::string LatestScores(const GameRun& games, int width) {
  size_t shown = std::min(games.size(), size_t(std::max(width, 0)));
  std::vector<int> scores;
  int low = games.back()->score, high = low;
  for (auto game = games.end() - long(shown); game != games.end(); ++game) {
    scores.push_back((*game)->score);
    low = std::min(low, int((*game)->score));
    high = std::max(high, int((*game)->score));
  }
  return Sparkline(scores, low, high);
}

}  // namespace

std::string PlayersView(const GameRun& games, const ViewLooks& looks, ViewLength length) {
  std::map<std::string, PlayerLine> players;
  for (const GameEntry* game : games) {
    PlayerLine& player = players[game->name.Str()];
    player.name = game->name;
    player.games.push_back(game);
  }
  std::vector<PlayerLine*> order;
  for (auto& [key, player] : players) {
    player.figures = ScoreFiguresOf(player.games);
    order.push_back(&player);
  }
  // As the ranking: the highest recent average first; then by name.
  std::stable_sort(order.begin(), order.end(), [](const PlayerLine* a, const PlayerLine* b) {
    return Real48Less(b->figures.recentAverage, a->figures.recentAverage);
  });
  std::string text = std::to_string(order.size()) + (order.size() == 1 ? " player, " : " players, ") +
                     std::to_string(games.size()) + (games.size() == 1 ? " game, " : " games, ") +
                     std::string(StartDate(*games.front()));
  if (StartDate(*games.back()) != StartDate(*games.front())) text += " to " + std::string(StartDate(*games.back()));
  text += "\n\n" + Paint("Player     Games   Best   Last    Recent  Latest scores", "1;97", looks) + "\n";
  int sparkWidth = std::min(looks.columns - 1, TextColumns) - FiguresWidth;
  // One line for the rest rather than the last player that would fit.
  size_t shown = length == ViewLength::Fitted && order.size() > FittedPlayers + 1 ? FittedPlayers : order.size();
  for (const PlayerLine* player : std::vector<PlayerLine*>(order.begin(), order.begin() + long(shown))) {
    const ScoreFigures& figures = player->figures;
    text += PadRight(ShownName(player->name), 8) + PadLeft(std::to_string(figures.games), 8) +
            PadLeft(std::to_string(figures.best), 7) + PadLeft(std::to_string(figures.last), 7) +
            PadLeft(FormatFixed(figures.recentAverage, 0, 2), 10) + "  " +
            Paint(LatestScores(player->games, sparkWidth), "32", looks) + "\n";
  }
  if (shown < order.size()) text += "and " + std::to_string(order.size() - shown) + " more players (--full lists them all)\n";
  return text;
}
