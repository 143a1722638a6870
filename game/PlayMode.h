#pragma once
// The kind of minute being played.

#include <cstdint>

// The kind of minute being played, as the history's column `mode` names it.
enum class PlayMode : uint8_t { Ordinary, Practice, Daily, Race };
extern PlayMode GameMode;  // set by the play flow before each game
