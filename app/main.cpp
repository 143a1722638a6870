// keydash: a one-minute typing game for the text terminal.
#include "app/Options.h"

int main(int argc, char** argv) { KeydashMain(argc, argv); }
