#include "tests/support/ScreenScript.h"

#include "platform/virtual/Virtual.h"

static std::vector<ScreenStep> Steps;
static size_t Taken = 0;

static bool Shows(const ScreenStep& step) {
  if (step.row == 0) return VirtualScreenText().find(step.text) != std::string::npos;
  return VirtualScreenRow(step.row).find(step.text) != std::string::npos;
}

void FollowScreenScript(std::vector<ScreenStep> steps) {
  Steps = std::move(steps);
  Taken = 0;
  VirtualSetPlayer([] {
    if (Taken < Steps.size() && Shows(Steps[Taken])) VirtualType(Steps[Taken++].keys);
  });
}

size_t ScreenStepsTaken() { return Taken; }
