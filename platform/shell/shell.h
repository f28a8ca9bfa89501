// platform/shell/shell.h: a small DOS prompt, as COMMAND.COM offers it: programs run by name with
// their command tails, and DIR, CD, drive changes, TYPE, CLS, VER and EXIT.
#pragma once

#include "platform/machine/program.h"

namespace shell {

// COMMAND.COM, as the issue registers it: the prompt runs through DOS alone until EXIT, and ends
// with 0. While it runs, its own critical-error handler asks "Abort, Retry, Fail?".
machine::ProgramInfo CommandProgram();

}  // namespace shell
