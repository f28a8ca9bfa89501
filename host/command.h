// host/command.h: the larkspire command: its options, --help, and the run they ask for.
#pragma once

#include <string>

#include "host/window_front_end.h"

namespace host {

// Runs the command and returns its exit status, the issue folder given being drive C: unless an
// option says otherwise. A run in a window opens it with openWindow; given none, larkspire hands
// the run over to larkspire-window.
int Command(int argc, char** argv, const std::string& issueDir, WindowOpener openWindow);

}  // namespace host
