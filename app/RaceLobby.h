#pragma once
// The race's lobby (records/RaceFile.h): the player joins the race open in
// the folder, or opens one, and waits on this screen until it starts.
//   row 1        the heading bar
//   row 3        who opened the race, and when
//   row 5        how many racers have joined
//   rows 6..15   their names as they join, four columns of ten in the
//                order they joined; the player's own marked with an arrow
//                (code 16) and shown in reverse
//   rows 17..19  how the race starts: Enter (for the racer who opened it,
//                or the earliest still waiting once he has left), by
//                itself RaceLobbySeconds after the latest join, and Escape
//                to leave
// A race that cannot be opened (a folder that may not be written, a
// directory in the race file's place) says why on rows 6 and 7 and tries
// again every few seconds; a full one says so and waits for the next; a
// race under way that may not be replaced (in a folder with the sticky
// bit) says so, with the time by which it is over, and the lobby opens
// once it is.

// Wait in the lobby: true once the race's start is decided (the racer is
// in it: Race, OwnLane), false when the player leaves it with Escape (his
// lane then says so).  Reads CurrentMember.name.
bool WaitInRaceLobby();
