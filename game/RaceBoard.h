#pragma once
// A race on the game screen (records/RaceFile.h holds the race): the
// racers' live scores and the player's place in columns 71..80 of rows
// 13..24, right of the speed graph, where nothing else of the game screen
// ever comes; the own lane written and the others read at the ticks of the
// minute; the countdown paced by the race's start.
//   row 13       the player's place among the racers: "2nd of 5"
//   rows 14..24  one racer a row, best first: the first 6 characters of
//                his name, a mark, his score in 3 columns; the mark is a
//                check (code 251) once he has finished, and "out" stands
//                in place of the score of a racer who is out; the player's
//                own row in reverse.  With more racers than rows: the
//                leader, a row of dots, and the 9 nearest the player.
// Nothing here waits but WaitForRaceSecond, and no file call comes with a
// key: the own lane is written at most once a tick, the others read every
// second tick.

#include <cstdint>

// Columns and rows of the board.
constexpr int RaceBoardColumn = 71;
constexpr int RaceBoardWidth = 10;
constexpr int RaceBoardTop = 13;     // the place
constexpr int RaceBoardBottom = 24;  // the last racer's row

// Draw the board as the race stands (only the rows that changed are
// written).
void DrawRaceBoard();
// Called after every pass of the game loop in a race.  Once the game is
// over its end goes into the own lane at once; otherwise, at a new tick, the
// own lane is written when its score changed or a second has passed since,
// and every second tick the others are read and the board drawn anew.
void RaceTick();
// The countdown's waits in a race: until `secondsToGo` seconds before the
// race's start by the host's clock (0: the start itself), writing the own
// lane and reading the others meanwhile.  Returns at once when that second
// has come already.
void WaitForRaceSecond(int secondsToGo);
// The second of the day at which the race's minute started, as every
// racer's StartSecond: `ownStart` (SecondsOfDay read at the start) moved
// back to the race's start when this racer began late.
int32_t RaceStartSecondOfDay(int32_t ownStart);
