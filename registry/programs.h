// registry/programs.h: the issue's programs, as the lks_program lines of the build declare them.
//
// The table is generated: each program's own CMakeLists.txt registers it with one line, and the
// build writes the list below from all of them.
#pragma once

#include <span>

#include "platform/machine/program.h"

namespace registry {

// One lks_program line: the executable laid out in the issue folder and the program's entry.
struct Registration {
    const char* executable;                 // "JESTVIEW.EXE"
    machine::ProgramInfo (*entry)();
};

// Every registered program, in the order the build read the lines.
std::span<const Registration> Registered();

// The table DOS loads the issue's programs from.
machine::ProgramTable IssuePrograms();

}  // namespace registry
