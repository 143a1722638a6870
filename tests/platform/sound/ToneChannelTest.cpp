// The speaker's messages from the game to the tone player: the state after
// each change, and the switch-ons the player counts from them.

#include "platform/sound/ToneChannel.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Change {
  uint16_t divisor;
  bool gate;
};

// The speaker after the messages of `changes`, in order.
ToneSpeaker After(const std::vector<Change>& changes) {
  ToneSpeaker speaker;
  for (const Change& c : changes) {
    uint8_t message[ToneMessageBytes];
    EncodeToneMessage(c.divisor, c.gate, message);
    ApplyToneMessage(speaker, message);
  }
  return speaker;
}

TEST(ToneChannel, EveryGateThatGoesOnCountsOnceAtItsDivisor) {
  // A click: on and off before the player renders; still one switch-on.
  ToneSpeaker click = After({{2712, true}, {2712, false}});
  EXPECT_EQ(click.gateOnEvents, 1u);
  EXPECT_FALSE(click.gate);
  EXPECT_EQ(click.gateOnDivisor, 2712);
  // A warble: the pitch changes with the gate on, no new switch-on; the
  // divisor of the switch-on stays the first note's.
  ToneSpeaker warble = After({{1024, true}, {2048, true}, {1024, true}});
  EXPECT_EQ(warble.gateOnEvents, 1u);
  EXPECT_EQ(warble.divisor, 1024);
  EXPECT_EQ(warble.gateOnDivisor, 1024);
  // Two notes: two switch-ons; every divisor whole, high byte and all.
  ToneSpeaker notes = After({{9121, true}, {9121, false}, {570, true}});
  EXPECT_EQ(notes.gateOnEvents, 2u);
  EXPECT_EQ(notes.gateOnDivisor, 570);
  EXPECT_EQ(After({{65535, false}}).divisor, 65535);
  EXPECT_EQ(After({{65535, false}}).gateOnEvents, 0u);
}

}  // namespace
