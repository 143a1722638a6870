#include "tests/support/VirtualWhen.h"

#include "platform/virtual/Virtual.h"

namespace {
constexpr int64_t LookEvery = 50000;  // microseconds of virtual time between two looks
}

bool ScreenShows(const std::string& text) { return VirtualScreenText().find(text) != std::string::npos; }

void VirtualWhen(std::function<bool()> moment, std::function<void()> action, int64_t patience) {
  if (patience <= 0) return;
  VirtualAfter(LookEvery, [=] {
    if (moment()) action();
    else VirtualWhen(moment, action, patience - LookEvery);
  });
}
