#pragma once
// The speaker's changes on their way from the game to the tone player: one
// message of ToneMessageBytes for each change, the speaker's state after
// it (the divisor, little-endian, then the gate), and the speaker as the
// player keeps it from those messages for the renderer.

#include <cstdint>

constexpr int ToneMessageBytes = 3;

// The speaker as the player last heard of it.
struct ToneSpeaker {
  uint16_t divisor = 0;        // timer channel 2's divisor
  bool gate = false;           // the speaker gate
  uint32_t gateOnEvents = 0;   // switch-ons so far: one switched off again before a render still sounds
  uint16_t gateOnDivisor = 0;  // the divisor when the gate last went on
};

// The message that tells the player the speaker's state after a change.
void EncodeToneMessage(uint16_t divisor, bool gate, uint8_t message[ToneMessageBytes]);

// The speaker after one message: a gate that goes on counts a switch-on,
// at the divisor it came with.
void ApplyToneMessage(ToneSpeaker& speaker, const uint8_t message[ToneMessageBytes]);
