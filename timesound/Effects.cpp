// Every sound of the game: three single beeps and two warbles on the speaker
// primitives and the tick wait, the opening tune of the countdown, and the
// fanfares of the six highest rank bands.  Each does nothing when the sound
// switch is off, and each leaves the speaker off.

#include "timesound/Effects.h"

#include "timesound/Clocks.h"
#include "timesound/Speaker.h"

// Each tune begins with a one-step rest, so the short first tick step of
// the tune player is silent.
const std::string_view OpeningTune = "_1C1G1c2_2c1_1e1_1c1_1e1_1g9";
const std::string_view Fanfare400 =
    "_1C1G1c2_2c1_1e1_1c1_1g1_1n3_1C1G1c2_2c1_1e1_1c1_1g1_1n3_1C1G1c2_2c1_1e1_1c1_1g1_1n4b1_1a4g1_"
    "1k5_1n6_2b7_3c1e2g3n9";
const std::string_view Fanfare370 =
    "_1a1_1a1_1a1_1a1_1g1_3n1_3a1_3g1_3a1_3a1_1a1_1a1_1a1_1a1_1a1_1g1_3n1_3a2_2g2_2a3";
const std::string_view Fanfare340 = "_1A3L3A3B3c3B3c3d3e6g6b6a1b1a2g3a9";
const std::string_view Fanfare310 = "_1e6d3e3f6A6B4c1B1c1B2A2B3c9";
const std::string_view Fanfare280 = "_1G6e6d6e1f1e2d2c3_3B3_4c9";
const std::string_view Fanfare250 = "_1u1g3s1f3a1A7s1f3r1e3l1L7g1G8r1e9";

constexpr uint16_t HighPitch = 1024;  // 1165.2 Hz
constexpr uint16_t LowPitch = 2048;   // 582.6 Hz

// One beep: the pitch for n ticks, then silence.
static void Beep(bool sound, uint16_t divisor, uint16_t ticks) {
  if (!sound) return;
  SpeakerTone(divisor);
  SpeakerOn();
  DelayTicks(ticks);
  SpeakerOff();
}

// 2048 for 2 ticks, as a countdown lamp lights.
void CountdownBeep(bool sound) {
  Beep(sound, LowPitch, 2);
}

// 1024 for 8 ticks, with "GO !!!!".
void GoBeep(bool sound) {
  Beep(sound, HighPitch, 8);
}

// 1024 for 2 ticks, after a wrong key.
void MissBeep(bool sound) {
  Beep(sound, HighPitch, 2);
}

// An unbroken high-low trill of eight ticks: the pitch changes with the
// speaker on.
void EndWarble(bool sound) {
  if (!sound) return;
  for (int i = 0; i < 4; ++i) {
    SpeakerTone(HighPitch);
    SpeakerOn();
    DelayTicks(1);
    SpeakerTone(LowPitch);
    DelayTicks(1);
  }
  SpeakerOff();
}

// Four high-low-high figures of a tick each, two ticks of silence after each.
void RecordWarble(bool sound) {
  if (!sound) return;
  for (int i = 0; i < 4; ++i) {
    SpeakerTone(HighPitch);
    SpeakerOn();
    DelayTicks(1);
    SpeakerTone(LowPitch);
    DelayTicks(1);
    SpeakerTone(HighPitch);
    DelayTicks(1);
    SpeakerOff();
    DelayTicks(2);
  }
  SpeakerOff();
}

// The tune of the countdown, before "READY !".
void PlayOpeningTune(bool sound) {
  if (sound) PlayTune(OpeningTune);
}

// The fanfare of the score's band, from the top down; below 250 none.
void PlayRankFanfare(bool sound, int16_t score) {
  if (!sound) return;
  if (score >= 400) {
    PlayTune(Fanfare400);
  } else if (score >= 370) {
    PlayTune(Fanfare370);
  } else if (score >= 340) {
    PlayTune(Fanfare340);
  } else if (score >= 310) {
    PlayTune(Fanfare310);
  } else if (score >= 280) {
    PlayTune(Fanfare280);
  } else if (score >= 250) {
    PlayTune(Fanfare250);
  }
}
