// host/window_main.cpp: larkspire-window, the larkspire command with its window (SDL2), to which
// larkspire hands every run that opens one.
#include "host/command.h"

int main(int argc, char** argv) { return host::Command(argc, argv, LARKSPIRE_ISSUE_DIR, host::OpenWindowFrontEnd); }
