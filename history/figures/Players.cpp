/*
 * Folds games, read in whatever order, into one running record a player, and turns those records
 * into a sorted table. AddPlayerGame passes over unranked games, widens the first and last
 * moments, finds the player by NameKey and updates his line. RankedPlayers then works on a copy,
 * so the tally can go on taking games afterwards.
 */
#include "history/figures/Players.h"

#include <algorithm>

#include "history/PlayerNames.h"

namespace {

bool Earlier(const ScoreAt& a, const ScoreAt& b) {
  return a.startInstant != b.startInstant ? a.startInstant < b.startInstant : a.sequence < b.sequence;
}

// Into the latest scores, kept oldest first (nearly always at the end),
// the older ones let go of a few dozen at a time.
void KeepLatest(std::vector<ScoreAt>& latest, const ScoreAt& score) {
  // A score older than the 40 latest can't be among them whatever comes later, so it is dropped
  // before the insertion.
  if (latest.size() >= PlayerLineScores && Earlier(score, latest[latest.size() - PlayerLineScores])) return;
  auto at = std::upper_bound(latest.begin(), latest.end(), score, Earlier);
  latest.insert(at, score);
  // The list swings between 40 and 79 scores: the insertion that makes 80 cuts it back to the
  // latest 40.
  if (latest.size() >= 2 * PlayerLineScores) latest.erase(latest.begin(), latest.end() - PlayerLineScores);
}

bool Earlier(const GameMoment& a, const GameEntry& b) {
  return a.startInstant != b.startInstant ? a.startInstant < b.startInstant : a.sequence < b.sequence;
}

// The first and the last game of the history.
void KeepEnds(PlayersTally& tally, const GameEntry& game) {
  GameMoment moment{game.startInstant, game.sequence, game.started};
  // Both ends start from the first game met, so KeepEnds must run before tally.games is raised.
  if (tally.games == 0 || !Earlier(tally.first, game)) tally.first = moment;
  if (tally.games == 0 || Earlier(tally.last, game)) tally.last = moment;
}

}  // namespace

void AddPlayerGame(PlayersTally& tally, const GameEntry& game) {
  if (!IsRankedMode(game.mode)) return;
  KeepEnds(tally, game);
  ++tally.games;
  auto [at, added] = tally.playerOf.try_emplace(NameKey(game.name), tally.players.size());
  if (added) {
    tally.players.emplace_back();
    tally.players.back().name = game.name;
    // Starting from a real score rather than 0 keeps the best right even when it is below zero.
    tally.players.back().best = game.score;
  }
  // Taken after the emplace_back, which may move the lines.
  PlayerLine& player = tally.players[at->second];
  ++player.games;
  player.best = std::max(player.best, int(game.score));
  AddRecentTotals(player.totals, game);
  KeepLatest(player.latest, ScoreAt{game.startInstant, game.sequence, game.score});
}

std::vector<PlayerLine> RankedPlayers(const PlayersTally& tally) {
  std::vector<PlayerLine> lines = tally.players;
  for (PlayerLine& line : lines) {
    if (line.latest.size() > PlayerLineScores) line.latest.erase(line.latest.begin(), line.latest.end() - PlayerLineScores);
    RecentScores recent = line.totals;
    size_t n = line.latest.size();
    // The latest score goes to index 2 and gaps become 0: scores 30 then 50 give 0, 30, 50.
    for (size_t i = 0; i < 3; ++i) recent.lastScores[2 - i] = i < n ? line.latest[n - 1 - i].score : 0;
    line.recentAverage = RecentAverageOf(recent);
  }
  std::sort(lines.begin(), lines.end(), [](const PlayerLine& a, const PlayerLine& b) {
    // Compared both ways, so that equal averages fall through to the name.
    if (Real48Less(b.recentAverage, a.recentAverage)) return true;
    if (Real48Less(a.recentAverage, b.recentAverage)) return false;
    return a.name.View() < b.name.View();
  });
  return lines;
}
