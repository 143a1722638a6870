#include "console/TitleScreen.h"

#include "console/TextScreen.h"

#include <string>

// The family word QUEXA in slanted block letters inside a slanted frame:
// one text per row, each a column shorter than the one above, ending in the
// "/" of the frame's right edge; the bottom row carries the frame's lower
// edge of "#" from column 40.
static const char* const BannerRows[5] = {
    "##                 #### #  # #### #  /  ##                                    /",
    "                  #  # #  # #     #/  #  #                                   /",
    "                 #  # #  # ###    #  ####                                   /",
    "                # ## #  # #     /#  #  #                                   /",
    "               ###/ #### #### /  # # / ###################################/",
};

static const char* const TitleCredit = " KEYDASH team";  // 13 columns of the frame
static const char* const HelpCredit = "by the KEYDASH team, 2026";

static void WriteAt(int16_t column, int16_t row, uint8_t colour, const char* text) {
  GotoXY(column, row);
  SetColour(colour);
  WriteText(text);
}

void ShowTitleScreen() {
  ClearScreen();
  SetColour(10);
  WriteText(" Hey! Welcome to the QUEXA-OLYMPIC !! ----------------------------------------- ");
  for (int16_t i = 0; i < 5; ++i) WriteAt(1, static_cast<int16_t>(3 + i), 3, BannerRows[i]);
  WriteAt(3, 3, 7, "Return of");
  WriteAt(46, 4, 7, "for");
  WriteAt(49, 5, 7, "CGA or upper");
  WriteAt(60, 7, 7, TitleCredit);
  WriteAt(2, 9, 2, "Includes more than 2,800 Roman Japanese words. Takes only 1 minute to play.");
  WriteAt(24, 10, 22, "Now, let's enjoy TYPING as a SPORT!!");
  WriteAt(42, 11, 2, "... It's simple, and quite effective.");
  WriteAt(4, 21, 7, "Usage: keydash [yourname] [options]");
  WriteAt(4, 22, 7, "options: -s for silence");
  WriteAt(4, 23, 7, "         -m for monochrome display");
  WriteAt(4, 24, 7, "         -? for help");
  WriteAt(62, 24, 5, "KEYDASH version1.0");
}

// Help goes to standard output before the screen opens: plain line ends, as
// a terminal expects.
void PrintHelp() {
  WriteStandardOutput("KEYDASH version1.0 for CGA or upper\n");
  WriteStandardOutput(std::string(17, ' ') + HelpCredit + "\n");
  PrintUsage();
}

void PrintUsage() {
  WriteStandardOutput("Usage: keydash [yourname] [options]\n");
  WriteStandardOutput("options: -s for silence\n");
  WriteStandardOutput("         -m for monochrome display\n");
  WriteStandardOutput("         -r for a live race\n");
  WriteStandardOutput("         -p for practice of your weakest keys\n");
  WriteStandardOutput("         -g for a race against your best game\n");
  WriteStandardOutput("         -d for the challenge of the day\n");
  WriteStandardOutput("         -? for this help\n");
}
