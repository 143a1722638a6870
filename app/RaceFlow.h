#pragma once
// A session of races, `keydash -r`: the lobby, the race's game, its result
// and "Try again? (Y/N)", over and over (app/RaceLobby.h, game/RaceBoard.h,
// game/RaceResult.h).  Each race's minute is an ordinary ranked game of the
// player's (the member file and the ranking count it, the history keeps
// its line) of the mode Race, typed on the race's own lines.

// Races until the player answers N after one, or leaves a lobby with
// Escape; the play flow then ranks as after any session.
void RunRaces();
