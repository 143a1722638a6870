#pragma once
// Tick readings, tick and second waits, and the date and time texts.

#include <cstdint>

#include "platform/ShortString.h"

extern uint16_t StepTick;   // tick reading at which the current step began
extern uint16_t LastTick;   // previous reading the step detector saw
extern uint16_t TickWraps;  // falls of the reading since the step began

// The low 16 bits of the tick count (18.2065 ticks a second).
uint16_t ReadTicks();
// Start a new tick step at the current reading.
void ResetTickStep();
// True when at least n ticks passed since the step began; a true result
// begins the next step.
bool TickStepDue(uint16_t n);
// Wait until the reading has advanced by n ticks (one fall allowed for).
void DelayTicks(uint16_t n);
// Seconds since midnight of the local time of day, 0..86399.
int32_t SecondsOfDay();
// Wait until the seconds-of-day value changes.
void WaitNextSecond();
// "YYYY-MM-DD" with blanks, not zeros, before one-digit month and day.
String10 DateStamp();
// "HH:MM:SS" with blanks before one-digit fields.
ShortString<8> TimeStamp();
