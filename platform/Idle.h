#pragma once
// Idle(): where the game's loops wait.  It shows video memory on the
// terminal, then sleeps until the next key, the next tick boundary or the
// next change of the second, whichever comes first.  Every poll that finds
// no key, and every tick or second wait, calls it once per pass, so no loop
// of the game burns a core and every boundary is still seen by its loop.
// The platform waits elsewhere too, below the game: for the member file's
// lock (platform/Files.h) and, briefly, for the tone player at ToneStop
// (platform/Tone.h).
// Signals that end the process (SIGTERM, SIGINT, SIGHUP, ...) end the
// program from here; after a stop and continue the terminal gets the game's
// modes back and the whole screen is repainted.
// In virtual time it jumps straight to the next event.
void Idle();
