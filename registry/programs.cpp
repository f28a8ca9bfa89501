// registry/programs.cpp: the issue's program table, built from the registered entries.
#include "registry/programs.h"

namespace registry {

machine::ProgramTable IssuePrograms() {
    machine::ProgramTable table;
    for (const Registration& r : Registered()) table.Add(r.entry());
    return table;
}

}  // namespace registry
