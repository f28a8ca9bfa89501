// host/programs.h: every program of the issue, by the 8.3 name its executable carries.
#pragma once

#include "platform/dos/dos.h"

namespace host {

dos::ProgramTable IssuePrograms();

}  // namespace host
