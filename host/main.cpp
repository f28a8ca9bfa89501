// host/main.cpp: the larkspire command, without the window's libraries: a run in a window goes on
// in larkspire-window.
#include "host/command.h"

int main(int argc, char** argv) { return host::Command(argc, argv, LARKSPIRE_ISSUE_DIR, nullptr); }
