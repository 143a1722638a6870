// keydash: a one-minute typing game for the text terminal.
#include "app/StartUp.h"

int main(int argc, char** argv) { KeydashMain(argc, argv); }
