// popcalc/calc_main.cpp: ABAXO's main program.
#include "popcalc/calc_main.h"

#include "platform/runtime/heap.h"

namespace popcalc {

uint16_t CalcHeapTop(machine::Machine& pc) { return rt::HeapBreak(pc).off; }

}  // namespace popcalc
