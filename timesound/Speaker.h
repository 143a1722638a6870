#pragma once
// The speaker primitives and the tune player.

#include <cstdint>
#include <string_view>

// Set the tone generator's divisor (1193180 / divisor Hz); the gate stays.
void SpeakerTone(uint16_t divisor);
// Connect the generator to the speaker.
void SpeakerOn();
// Disconnect it: silence.
void SpeakerOff();
// The divisor of a note letter, 1 for the rest "_", 0 for no entry.
uint16_t NoteDivisor(uint8_t letter);
// Play a tune of note letter and duration digit pairs to its end or until
// Escape; every other key typed meanwhile is consumed.  Speaker off after.
void PlayTune(std::string_view tune);
