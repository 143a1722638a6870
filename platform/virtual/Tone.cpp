// The tone generator's twin: no audio device, a log of every change.

#include "platform/Tone.h"

#include <vector>

#include "platform/virtual/Virtual.h"
#include "platform/virtual/VirtualMachine.h"

static bool GateOn = false;
static uint16_t Divisor = 0;
static std::vector<SpeakerEvent> SpeakerLog;

void VirtualToneReset() {
  GateOn = false;
  Divisor = 0;
  SpeakerLog.clear();
}

const std::vector<SpeakerEvent>& VirtualSpeakerLog() { return SpeakerLog; }

void ToneStart() {}
void ToneStop() {}
void ToneSetDivisor(uint16_t divisor) {
  Divisor = divisor;
  SpeakerLog.push_back(SpeakerEvent{VirtualNow(), Divisor, GateOn});
}
void ToneSetGate(bool on) {
  GateOn = on;
  SpeakerLog.push_back(SpeakerEvent{VirtualNow(), Divisor, GateOn});
}
