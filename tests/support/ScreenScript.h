#pragma once
// A player that answers what the screen shows: a list of steps, each waiting
// for a text to appear (on a given row, or anywhere) and then typing keys.
// The steps are taken in order, one at a time, at the program's Idle().

#include <string>
#include <vector>

struct ScreenStep {
  int row;            // 1..25, or 0 for any row
  std::string text;   // appears on that row
  std::string keys;   // then typed
};

// Follow the steps; replaces any player routine set before.
void FollowScreenScript(std::vector<ScreenStep> steps);
// How many steps have been taken so far.
size_t ScreenStepsTaken();
