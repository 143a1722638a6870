// keydash-stats: every player, one line each.

#include <algorithm>

#include "history/PlayerNames.h"
#include "platform/ShortString.h"
#include "stats/TextHelpers.h"
#include "stats/text/Charts.h"
#include "stats/text/Views.h"

namespace {

constexpr int TextColumns = 79;  // the widest line, so that it never wraps at 80
constexpr int FiguresWidth = 42;  // name and figures, and the gap before the sparkline

// The latest scores as a sparkline `width` wide, from the player's lowest
// of them to the highest.
std::string LatestScores(const PlayerLine& player, int width) {
  size_t shown = std::min(player.latest.size(), size_t(std::max(width, 0)));
  std::vector<int> scores;
  int low = player.latest.back().score, high = low;
  for (auto score = player.latest.end() - long(shown); score != player.latest.end(); ++score) {
    scores.push_back(score->score);
    low = std::min(low, int(score->score));
    high = std::max(high, int(score->score));
  }
  return Sparkline(scores, low, high);
}

}  // namespace

std::string PlayersView(const PlayersTally& players, const ViewLooks& looks, ViewLength length) {
  std::vector<PlayerLine> order = RankedPlayers(players);
  std::string text = std::to_string(order.size()) + (order.size() == 1 ? " player, " : " players, ") +
                     std::to_string(players.games) + (players.games == 1 ? " game, " : " games, ") +
                     std::string(StartDate(players.first));
  if (StartDate(players.last) != StartDate(players.first)) text += " to " + std::string(StartDate(players.last));
  text += "\n\n" + Paint("Player     Games   Best   Last    Recent  Latest scores", "1;97", looks) + "\n";
  int sparkWidth = std::min(looks.columns - 1, TextColumns) - FiguresWidth;
  // One line for the rest rather than the last player that would fit.
  size_t shown = length == ViewLength::Fitted && order.size() > FittedPlayers + 1 ? FittedPlayers : order.size();
  for (size_t i = 0; i < shown; ++i) {
    const PlayerLine& player = order[i];
    text += PadRight(ShownName(player.name), 8) + PadLeft(std::to_string(player.games), 8) +
            PadLeft(std::to_string(player.best), 7) + PadLeft(std::to_string(player.latest.back().score), 7) +
            PadLeft(FormatFixed(player.recentAverage, 0, 2), 10) + "  " +
            Paint(LatestScores(player, sparkWidth), "32", looks) + "\n";
  }
  if (shown < order.size()) text += "and " + std::to_string(order.size() - shown) + " more players (--full lists them all)\n";
  return text;
}
