// platform/runtime/cmdline.h: the command line, the program's own path, its PSP and environment.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/machine/machine.h"

namespace rt {

// The command tail at PSP:81h as typed, without its leading blank.
std::string CommandTail(machine::Machine& pc);
// The parameters: the tail split on blanks and tabs, each kept as typed.
std::vector<std::string> Params(machine::Machine& pc);
int ParamCount(machine::Machine& pc);
// Parameter i (1-based); 0 is the program's full path; empty past the last.
std::string ParamStr(machine::Machine& pc, int i);
// The program's full path, from the end of its environment ("C:\ISSUE\JTPL2.EXE").
std::string ProgramPath(machine::Machine& pc);
// The folder the program was started from, with its final backslash ("C:\ISSUE\").
std::string ProgramDir(machine::Machine& pc);
// The program's PSP segment.
uint16_t PrefixSeg(machine::Machine& pc);
// The environment's variables ("NAME=value"), and one variable's value (empty when unset).
std::vector<std::string> Environment(machine::Machine& pc);
std::string GetEnv(machine::Machine& pc, const std::string& name);

}  // namespace rt
