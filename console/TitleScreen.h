#pragma once
// The title screen and the help text.

// Clear the screen and draw the title; leaves CurrentAttribute at colour 5's
// and the display cursor at column 62, row 24.
void ShowTitleScreen();
// The version line, a credit line and the usage lines, to standard output.
void PrintHelp();
// The usage lines of the help, which are not the title screen's (the last
// says "for this help"); called by PrintHelp only.
void PrintUsage();
