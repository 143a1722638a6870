/*
 * Collects race games as flat racer records and groups them into races on request. AddRaceGame
 * just appends; RacesOf sorts a copy so that racers with the same start and log stand together,
 * then cuts the run into races and gives out places.
 */
#include "history/figures/Races.h"

#include <algorithm>

namespace {

bool IsRace(const GameEntry& game) { return game.mode == PlayMode::Race; }

// The racers in the order their races are given, each race's best first.
bool RacesBefore(const RaceTallies::Racer& a, const RaceTallies::Racer& b) {
  if (a.startInstant != b.startInstant) return a.startInstant > b.startInstant;
  if (a.log != b.log) return a.log < b.log;
  if (a.score != b.score) return a.score > b.score;
  return a.name.View() < b.name.View();
}

}  // namespace

void AddRaceGame(RaceTallies& tallies, const GameEntry& game) {
  if (!IsRace(game)) return;
  tallies.racers.push_back(RaceTallies::Racer{game.startInstant, game.started, game.log, game.name, game.score});
}

std::vector<RaceOutcome> RacesOf(const RaceTallies& tallies) {
  std::vector<RaceTallies::Racer> racers = tallies.racers;
  std::sort(racers.begin(), racers.end(), RacesBefore);
  std::vector<RaceOutcome> races;
  for (const RaceTallies::Racer& racer : racers) {
    // Looking at the last race alone is enough, because the sort has put its racers side by side.
    if (races.empty() || races.back().startInstant != racer.startInstant || races.back().log != racer.log)
      races.push_back(RaceOutcome{racer.startInstant, racer.started, racer.log, {}});
    std::vector<RacePlace>& places = races.back().racers;
    // A tie takes the place of the racer before it, and the next lower score skips ahead: 50, 50,
    // 40 give places 1, 1, 3.
    int place = places.empty() || places.back().score != racer.score ? int(places.size()) + 1 : places.back().place;
    places.push_back(RacePlace{racer.name, racer.score, place});
  }
  return races;
}
