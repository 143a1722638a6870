#include "app/RaceLobby.h"

#include <string>

#include "console/Keyboard.h"
#include "console/TextScreen.h"
#include "platform/Clock.h"
#include "records/MemberFile.h"
#include "records/PlayerName.h"
#include "records/RaceFile.h"
#include "timesound/Clocks.h"

namespace {

constexpr uint8_t EnterKey = 13;
constexpr uint8_t EscapeKey = 27;
constexpr uint8_t OwnMark = 16;        // the code page's right-pointing triangle
constexpr int NameRows = 10;
constexpr int NameColumnWidth = 20;
constexpr int RetrySeconds = 5;        // between attempts at a race that could not be entered
constexpr int LateSeconds = 2;         // a start seen later than this was missed

// What the lobby shows besides the racers.
enum class LobbyState { Waiting, Full, UnderWay, Failed };

int64_t NowSecond() { return RaceClockCentis() / 100; }

// A row of the screen blanked and written anew from column `column`.
void PutLine(int row, int column, uint8_t colour, const std::string& text) {
  ClearRow(int16_t(row));
  GotoXY(int16_t(column), int16_t(row));
  SetColour(colour);
  WriteText(text.substr(0, size_t(81 - column)));
}

// "HH:MM:SS" of a second since 1970 in local time, as the game writes times.
std::string LocalTime(int64_t second) {
  int64_t local = ((second + ClockUtcOffset()) % 86400 + 86400) % 86400;
  return IntText(local / 3600, 2) + ":" + IntText(local / 60 % 60, 2) + ":" + IntText(local % 60, 2);
}

// Whether lane `i` is a racer in the lobby now: waiting and heard from (the
// player himself always).
bool InLobby(int i, int64_t now) {
  return i == OwnLane || (RaceLanes[i].state == LaneState::Waiting && !LaneIsOut(RaceLanes[i], now));
}

// The racer who may start the race with Enter: its opener while he waits,
// then the earliest who joined and waits still.
int Starter(int64_t now) {
  for (int i = 0; i < RaceLaneCount; ++i)
    if (InLobby(i, now)) return i;
  return OwnLane;
}

// Rows 5 to 15: the count and the names, the own one marked.
void ShowRacers(int64_t now) {
  int shown = 0;
  for (int row = 6; row < 6 + NameRows; ++row) ClearRow(int16_t(row));
  for (int i = 0; i < RaceLaneCount && shown < NameRows * 4; ++i) {
    if (!InLobby(i, now)) continue;
    int column = 4 + shown / NameRows * NameColumnWidth, row = 6 + shown % NameRows;
    ++shown;
    GotoXY(int16_t(column), int16_t(row));
    SetColour(7);
    WriteText(std::string(1, char(i == OwnLane ? OwnMark : ' ')) + IntText(shown, 2) + " ");
    SetColour(i == OwnLane ? 15 : 7);
    WriteText(RaceLanes[i].name.View());
  }
  PutLine(5, 3, 3, "Racers: " + std::to_string(shown) + " (at most " + std::to_string(MaxRacers) + ")");
}

// Rows 17 to 19: Enter, the time left before the race starts by itself,
// Escape.
void ShowHowItStarts(int64_t now) {
  int starter = Starter(now);
  if (starter == OwnLane) {
    PutLine(17, 3, 7, "Press Enter to start the race now.");
  } else {
    PutLine(17, 3, 7, NameWithoutPadding(RaceLanes[starter].name) + " starts the race with Enter.");
  }
  int64_t left = Race.lastJoin + RaceLobbySeconds - now / 100;
  PutLine(18, 3, 7,
          "Or it starts by itself in " + std::to_string(left < 0 ? 0 : left) + " s, " +
              std::to_string(RaceLobbySeconds) + " s after the latest racer joined.");
  PutLine(19, 3, 7, "Escape leaves the lobby.");
}

// The heading bar across row 1.
void ShowHeading() {
  std::string title = "********** KEYDASH version1.0  / RACE LOBBY **********";
  std::string row(80, ' ');
  row.replace(size_t((80 - int(title.size())) / 2), title.size(), title);
  GotoXY(1, 1);
  SetColour(10);
  WriteText(row);
}

// The whole lobby of the race entered.
void ShowLobby(int64_t now) {
  ShowHeading();
  std::string opener = NameWithoutPadding(RaceLanes[0].name);
  PutLine(3, 3, 7,
          "Race opened by " + (opener.empty() ? std::string("another player") : opener) + " at " +
              LocalTime(Race.opened) + " in this folder.");
  ShowRacers(now);
  ShowHowItStarts(now);
}

// A race that could not be entered: why, on a screen of its own.
void ShowNoRace(LobbyState state, const std::string& reason) {
  ClearScreen();
  ShowHeading();
  if (state == LobbyState::Full) {
    PutLine(6, 3, 7, "The race open in this folder is full (" + std::to_string(MaxRacers) + " racers).");
    PutLine(7, 3, 7, "A new one opens here as soon as it starts.");
  } else if (state == LobbyState::UnderWay) {
    PutLine(6, 3, 7, "A race is under way in this folder: yours opens here once it is over.");
    if (Race.start != 0)
      PutLine(7, 3, 7, "It is over by " + LocalTime(Race.start + RaceOverSeconds + 1) + " at the latest.");
  } else {
    PutLine(6, 3, 7, "The race cannot be opened here: " + reason);
    PutLine(7, 3, 7, "Trying again every " + std::to_string(RetrySeconds) + " s.");
  }
  PutLine(19, 3, 7, "Escape leaves the lobby.");
}

// Enter the race and show how it went; Waiting once in one.
LobbyState Enter() {
  std::string reason;
  RaceEntry entry = EnterRace(CurrentMember.name, reason);
  if (entry == RaceEntry::Joined || entry == RaceEntry::Opened) {
    ClearScreen();
    ShowLobby(RaceClockCentis());
    return LobbyState::Waiting;
  }
  LobbyState state = entry == RaceEntry::Full       ? LobbyState::Full
                     : entry == RaceEntry::UnderWay ? LobbyState::UnderWay
                                                    : LobbyState::Failed;
  ShowNoRace(state, reason);
  return state;
}

// The own lane's farewell to a race this racer leaves.
void Leave() {
  if (OwnLane < 0) return;
  RaceLanes[OwnLane].state = LaneState::Left;
  WriteOwnLane();
  CloseRace();
}

}  // namespace

// Every pass: a key, the race read at every second tick, the own lane's
// beat and a look at the file's name once a second.  A start decided ends
// the wait; a start missed (the process was stopped meanwhile) or a file
// that another race has replaced sends the player to the race open now.
bool WaitInRaceLobby() {
  LobbyState state = Enter();
  int64_t lastSecond = NowSecond(), triedAt = lastSecond, decidedAt = -1;
  uint16_t lastTick = ReadTicks();
  int ticks = 0;
  for (;;) {
    uint8_t key = PollKey();
    int64_t now = RaceClockCentis();
    if (key == EscapeKey) {
      Leave();
      return false;
    }
    if (state != LobbyState::Waiting) {
      if (now / 100 >= triedAt + (state == LobbyState::Failed ? RetrySeconds : 1)) {
        state = Enter();
        triedAt = now / 100;
      }
      continue;
    }
    if (uint16_t tick = ReadTicks(); tick != lastTick) {
      lastTick = tick;
      if (++ticks % 2 == 0) ReadRace();
    }
    if (Race.start != 0) {
      if (now / 100 <= Race.start + LateSeconds) return true;
      Leave();
      state = Enter();
      continue;
    }
    if (now / 100 != lastSecond) {
      lastSecond = now / 100;
      WriteOwnLane();
      if (!RaceStillNamed()) {
        Leave();
        state = Enter();
        continue;
      }
    }
    // A start that could not be written is tried again a second later.
    bool due = (key == EnterKey && Starter(now) == OwnLane) || now / 100 >= Race.lastJoin + RaceLobbySeconds;
    if (due && now / 100 != decidedAt) {
      decidedAt = now / 100;
      DecideRaceStart();
      continue;
    }
    ShowLobby(now);
  }
}
