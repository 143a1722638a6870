#pragma once
// The tone player's end of the game's socket, which the game gives it as
// standard input.  The game sends every change of the speaker
// (platform/sound/ToneChannel.h); the player sends back at most one line:
// why it cannot sound.  The game's end closes when the game ends, however
// it ends (the kernel closes it), and that ends the player.

#include "platform/sound/ToneChannel.h"

// The speaker as the game's messages so far have left it.
extern ToneSpeaker Speaker;
// The game has closed its end of the socket, or gone.
extern bool ChannelEnded;

// Move standard input to a descriptor of the player's own, closed in any
// program the audio libraries start, with /dev/null in its place; false
// when there is no standard input.
bool ChannelTakeStandardInput();
// The descriptor to wait on for messages.
int ChannelDescriptor();
// Apply every message that has come, without waiting.
void ChannelRead();
// Send one line to the game (a full or closed socket loses it).
void ChannelTell(const char* text);
