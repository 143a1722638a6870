/*
 * Plays practice games back to back until PlayGame returns false.
 */
#include "app/PracticeFlow.h"

#include "game/GameLoop.h"
#include "game/PlayMode.h"
#include "game/PlayerHistoryRead.h"
#include "game/PracticeWords.h"
#include "records/MemberFile.h"

void RunPractice() {
  bool again = true;
  while (again) {
    GameMode = PlayMode::Practice;
    StartPlayerHistoryRead(CurrentMember.name);
    again = PlayGame();
    EndPracticeWords();
    // Reset after each round, so RunPlayFlow goes on to the ranking in Ordinary mode.
    GameMode = PlayMode::Ordinary;
  }
}
