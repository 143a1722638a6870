#pragma once
// A session of practice minutes, `keydash -p`: each minute's words are
// worked out from the player's own history, read again during each
// countdown so that the minute before counts (game/PlayerHistoryRead.h,
// game/PracticeWords.h).  A practice minute is no game of the member
// file: no record is begun or written, and the ranking at the end ranks
// as before; the history keeps its line with the mode practice.

// Practice minutes until the player answers N after one.
void RunPractice();
