#include "game/PlayerHistoryRead.h"

#include <memory>
#include <utility>
#include <vector>

#include "game/DailyChallenge.h"
#include "game/Ghost.h"
#include "game/PlayMode.h"
#include "history/HistoryReading.h"
#include "history/PlayerNames.h"
#include "history/StoredFiles.h"
#include "platform/FileLook.h"
#include "platform/Idle.h"
#include "platform/Presenter.h"
#include "timesound/Clocks.h"

PlayerHistory CurrentPlayerHistory;

namespace {

constexpr int GamesAStep = 256;  // games read between two looks at the clock

// What a reading under way holds: the files, the reading (it points at
// them, so both stay where they are) and the player's games so far.
struct OpenReading {
  StoredFiles files;
  HistoryReading reading;
  String8 name;
  std::vector<GameEntry> games;
};
std::unique_ptr<OpenReading> Reading;  // the reading under way, if any

// Only a ghost of the challenge of the day races the club's best of it.
bool DayGhostWanted() { return GhostAsked && GameMode == PlayMode::Daily; }

// The reading has ended, read whole or not.
void CloseReading() {
  if (Reading != nullptr) CloseStoredFiles(Reading->files);
  Reading.reset();
  CurrentPlayerHistory.underWay = false;
}

void CompleteReading() {
  CurrentPlayerHistory.figures = PlayerFiguresOf(Reading->name, std::move(Reading->games));
  CurrentPlayerHistory.complete = true;
  CloseReading();
}

}  // namespace

void StartPlayerHistoryRead(const String8& name) {
  CloseReading();
  CurrentPlayerHistory = PlayerHistory();
  CurrentPlayerHistory.figures.name = name;
  Reading = std::make_unique<OpenReading>();
  Reading->name = name;
  // The game never writes its line through a link, so it reads none.
  std::string problem;
  if (NameIsLink(HistoryFileName))
    problem = "cannot read " + std::string(HistoryFileName) + ": " + HistoryFileName + " is a symbolic link";
  else
    OpenStoredFiles(".", {}, Reading->files, problem, false);  // the game has its record
  if (!problem.empty()) {
    CurrentPlayerHistory.problem = problem;
    CloseReading();
    return;
  }
  CurrentPlayerHistory.underWay = true;
  StartReading(Reading->reading, Reading->files, GameParts::WholeOfChosen, NameArgument{name, name}, false);
}

bool ReadPlayerHistoryStep() {
  if (Reading == nullptr) return false;
  GameEntry game;
  for (int read = 0; read < GamesAStep; ++read) {
    if (!NextGame(Reading->reading, game)) {
      if (!Reading->reading.problem.empty()) {
        CurrentPlayerHistory.problem = Reading->reading.problem;
        CloseReading();
      } else {
        CompleteReading();
      }
      return false;
    }
    if (DayGhostWanted())
      OfferDayGhostGame(CurrentPlayerHistory.dayBest, game, ChallengeDay.firstInstant, ChallengeDay.endInstant);
    if (game.name == Reading->name) Reading->games.push_back(std::move(game));
  }
  return true;
}

// The second is looked at after every step, so that the countdown sees
// each change of it a step late at most; while steps run instead of
// Idle(), the screen is shown at every tick, so the countdown's lamps
// light on time.
void WaitNextSecondReading() {
  int32_t second = SecondsOfDay();
  uint16_t shownTick = ReadTicks();
  if (Reading != nullptr) PresenterShowFrame();
  while (SecondsOfDay() == second) {
    if (!ReadPlayerHistoryStep()) {
      Idle();
    } else if (ReadTicks() != shownTick) {
      shownTick = ReadTicks();
      PresenterShowFrame();
    }
  }
}

void EndPlayerHistoryRead() {
  if (Reading == nullptr) return;
  CurrentPlayerHistory.problem = "cannot read " + std::string(HistoryFileName) + ": too long to read during the countdown";
  CloseReading();
}
