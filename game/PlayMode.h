#pragma once
// The kind of minute being played.

#include "history/Columns.h"

// PlayMode, the kind of minute, is the history's (history/Columns.h): its
// column `mode` names it.  The play flow never plays PlayMode::Other.
extern PlayMode GameMode;  // set by the play flow before each game
