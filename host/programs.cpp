// host/programs.cpp: the registered programs.
#include "host/programs.h"

namespace host {

dos::ProgramTable IssuePrograms() {
    dos::ProgramTable table;
    return table;
}

}  // namespace host
