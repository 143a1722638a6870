#pragma once
// Lap times of a minute: the seconds from the start at which the score
// reached 100, 200, ... points.  The history keeps the hits of every second
// but not the moment of a miss, so the misses are spread evenly over the
// seconds played and the hits evenly within their second.

#include <vector>

// `hits[s]` the hits of second s+1 (mean hits for an average minute),
// `seconds` played, `misses` in all; the laps reached, in seconds.
std::vector<double> LapTimes(const double* hits, int seconds, double misses);
