// The speaker primitives on the tone generator, the note table and the tune
// player.  A tune is a text of note letter and duration digit pairs; each
// note lasts its digit's number of tick steps, and the keyboard is polled
// all the while so that Escape cuts the tune short.

#include "timesound/Speaker.h"

#include "platform/Keyboard.h"
#include "platform/ShortString.h"
#include "platform/Tone.h"
#include "timesound/Clocks.h"

constexpr uint8_t Escape = 27;
constexpr uint8_t RestLetter = '_';
constexpr uint16_t RestDivisor = 1;

// Four chromatic octaves from C3 to B6 and C7, A4 = 440 Hz: letters in
// semitone order and the divisor of each (1193180 / frequency, rounded).
constexpr char NoteLetters[] = "NOPQRSTUVWXY" "CIDJEFKGLAMB" "cidjefkglamb" "nopqrstuvwxy" "z";
constexpr uint16_t NoteDivisors[] = {
    9121, 8609, 8126, 7670, 7240, 6833, 6450, 6088, 5746, 5424, 5119, 4832,  // octave 3
    4561, 4305, 4063, 3835, 3620, 3417, 3225, 3044, 2873, 2712, 2560, 2416,  // octave 4
    2280, 2152, 2032, 1918, 1810, 1708, 1612, 1522, 1437, 1356, 1280, 1208,  // octave 5
    1140, 1076, 1016, 959,  905,  854,  806,  761,  718,  678,  640,  604,   // octave 6
    570};                                                                    // C7
static_assert(sizeof(NoteLetters) - 1 == sizeof(NoteDivisors) / sizeof(NoteDivisors[0]));

// The duration digit's value; anything but a digit counts as 0.
static int DurationOf(uint8_t digit) {
  return digit >= '0' && digit <= '9' ? digit - '0' : 0;
}

// The next key typed ahead, or 0, without idling: the last pass of a note
// must not sleep past the tick boundary that ends it, or every note would
// end a tick late and a note of duration 0 would last a tick, not a click.
static uint8_t KeyAtOnce() {
  return KeyboardWaiting() > 0 ? KeyboardTake() : 0;
}

// Sound one note for `duration` tick steps; false when Escape stopped it
// (the speaker is then off already).  The passes before the last poll the
// keyboard queue as the console's key polling does (KeyboardPoll), idling
// until the next key or tick.
static bool PlayNote(uint16_t divisor, int duration) {
  SpeakerTone(divisor);
  if (divisor > RestDivisor) SpeakerOn();
  int count = 0;
  do {
    if (TickStepDue(1)) ++count;
    uint8_t key = count < duration ? KeyboardPoll() : KeyAtOnce();
    if (key == Escape) {
      SpeakerOff();
      return false;
    }
  } while (count < duration);
  SpeakerOff();
  return true;
}

// The PC loaded timer channel 2 with the divisor; the tone generator
// (platform/Tone.h) stands for it and takes the divisor whole.
void SpeakerTone(uint16_t divisor) {
  ToneSetDivisor(divisor);
}

// The PC set the timer's gate and the speaker data bits; here one gate.
void SpeakerOn() {
  ToneSetGate(true);
}

// The gate closed: silence at once.
void SpeakerOff() {
  ToneSetGate(false);
}

// Look the letter up in the note table; the rest has divisor 1.
uint16_t NoteDivisor(uint8_t letter) {
  if (letter == RestLetter) return RestDivisor;
  for (int i = 0; NoteLetters[i] != 0; ++i) {
    if (uint8_t(NoteLetters[i]) == letter) return NoteDivisors[i];
  }
  return 0;
}

// Play the pairs of the tune in order, one tick-step run for the whole tune.
// A letter outside the table plays the previous note's divisor again (a
// rest when it comes first).
void PlayTune(std::string_view text) {
  String255 tune(text);
  ResetTickStep();
  int pairs = tune.length / 2;
  uint16_t divisor = RestDivisor;
  for (int i = 1; i <= pairs; ++i) {
    uint16_t found = NoteDivisor(tune.At(2 * i - 1));
    if (found != 0) divisor = found;
    if (!PlayNote(divisor, DurationOf(tune.At(2 * i)))) return;
  }
}
