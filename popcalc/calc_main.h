// popcalc/calc_main.h: ABAXO's main program: its command line, messages and exit codes.
#pragma once

#include <cstdint>

#include "platform/machine/machine.h"

namespace popcalc {

// The program's heap top (its break) as an offset in its data segment.
uint16_t CalcHeapTop(machine::Machine& pc);

}  // namespace popcalc
