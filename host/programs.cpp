// host/programs.cpp: the registered programs.
#include "host/programs.h"

#include "cartoon/jestview.h"

namespace host {

dos::ProgramTable IssuePrograms() {
    dos::ProgramTable table;
    table.Add(cartoon::JestviewProgram());
    return table;
}

}  // namespace host
