#include "app/RaceFlow.h"

#include "app/RaceLobby.h"
#include "game/GameLoop.h"
#include "game/PlayMode.h"
#include "game/RandomWord.h"
#include "records/MemberFile.h"
#include "records/RaceFile.h"
#include "timesound/Clocks.h"

// The record is begun once the start is decided, during the lead before
// the countdown; the lane races from then on.
void RunRaces() {
  bool again = true;
  while (again && WaitInRaceLobby()) {
    BeginGameRecord(DateStamp());
    RaceLanes[OwnLane].state = LaneState::Racing;
    WriteOwnLane();
    GameMode = PlayMode::Race;
    BeginSharedWords(Race.seed);
    again = PlayGame();
    EndSharedWords();
    GameMode = PlayMode::Ordinary;
    CloseRace();
  }
}
