// platform/shell/shell.h: a small DOS prompt, as COMMAND.COM offers it: programs run by name with
// their command tails, and DIR, CD, drive changes, TYPE, CLS, VER and EXIT.
#pragma once

#include "platform/machine/machine.h"

namespace shell {

// Runs the prompt as the root process runs COMMAND.COM, through DOS alone, until EXIT. While it
// runs, its own critical-error handler asks "Abort, Retry, Fail?". Returns 0.
int RunPrompt(machine::Machine& pc);

}  // namespace shell
