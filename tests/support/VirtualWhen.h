#pragma once
// Scripting a session in virtual time by what its screen shows: the tests
// of whole sessions (the race, the ghost, the practice minute) look at the
// virtual screen every 50 ms of virtual time and act when it says so.

#include <cstdint>
#include <functional>
#include <limits>
#include <string>

// Whether the virtual screen shows `text` anywhere.
bool ScreenShows(const std::string& text);
// `action` the first time `moment` holds, looking every 50 ms of virtual
// time, for at most `patience` microseconds of it (without one, as long as
// the session runs).
void VirtualWhen(std::function<bool()> moment, std::function<void()> action,
                 int64_t patience = std::numeric_limits<int64_t>::max());
