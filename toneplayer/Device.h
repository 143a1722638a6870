#pragma once
// The tone player's audio device: ALSA's "default" playback stream, S16_LE
// mono at ToneSampleRate, and the calls that carry out the tone writer's
// steps on it (platform/sound/ToneWriter.h).  The stream is opened
// non-blocking, so every call returns at once; the player waits on the
// stream's descriptors itself.

#include <poll.h>

#include <cstdint>

#include "platform/sound/ToneWriter.h"

constexpr int MaxPeriodFrames = 4096;  // the player's render buffer: the longest period rendered

// Open the stream and set it up; the sizes it chose.  0, or ALSA's error
// (negative), the device closed again.
int DeviceOpen(ToneDeviceSizes& sizes);
// Set the stream up again after DeviceRelease: 0 or ALSA's error.
int DeviceSetUp(ToneDeviceSizes& sizes);
// Frames the stream would take now, or ALSA's error.
int DeviceRoom();
// Write `frames` frames: how many the stream took (0 when it is full), or
// ALSA's error.
int DeviceWrite(const int16_t* samples, int frames);
// Start the stream unless the silence written has started it already.
void DeviceStart();
// Drop what the stream holds and prepare it again: 0 or ALSA's error.
int DeviceStop();
// Give up the set-up: 0 or ALSA's error (a device may refuse).
int DeviceRelease();
// Recover the stream from an error of a write (an underrun, a suspend):
// 0 or ALSA's error.
int DeviceRecover(int error);
// Close the stream and free ALSA's configuration.
void DeviceClose();
// ALSA's words for an error: "No such file or directory".
const char* DeviceErrorText(int error);
// The stream's descriptors to wait on for room, at most `space` of them;
// how many.
int DevicePollDescriptors(pollfd* descriptors, int space);
// After a wait on those descriptors: their events taken, as some plugins
// need (JACK's clears its wake-up there).
void DeviceTakeEvents(pollfd* descriptors, int count);
