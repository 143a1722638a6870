// The speaker's messages, byte by byte.

#include "platform/sound/ToneChannel.h"

void EncodeToneMessage(uint16_t divisor, bool gate, uint8_t message[ToneMessageBytes]) {
  message[0] = uint8_t(divisor & 0xFF);
  message[1] = uint8_t(divisor >> 8);
  message[2] = gate ? 1 : 0;
}

// The count moves only on a gate that was off, as the timer's gate opens.
void ApplyToneMessage(ToneSpeaker& speaker, const uint8_t message[ToneMessageBytes]) {
  speaker.divisor = uint16_t(message[0] | message[1] << 8);
  bool gate = message[2] != 0;
  if (gate && !speaker.gate) {
    ++speaker.gateOnEvents;
    speaker.gateOnDivisor = speaker.divisor;
  }
  speaker.gate = gate;
}
