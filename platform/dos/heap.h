// platform/dos/heap.h: a program's heap: the part of its memory block after its image.
//
// The heap is what DOS gave the program at load beyond its code and data, so "largest free
// block", running out of memory and what a resident program keeps behave as on the original.
// Blocks are whole paragraphs and start at offset 0 of their segment.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/machine/machine.h"

namespace dos {

struct HeapState {
    uint16_t start = 0;   // first paragraph of the heap
    uint16_t end = 0;     // first paragraph past it
    struct Block {
        uint16_t seg;
        uint16_t paras;
    };
    std::vector<Block> free;   // sorted by segment, never adjacent
};

// Sets up the current program's heap over [start, end).
void HeapInit(machine::Machine& pc, uint16_t start, uint16_t end);
// A block of at least bytes (up to 1 MB); nil when no free block is large enough.
machine::FarPtr HeapAlloc(machine::Machine& pc, uint32_t bytes);
void HeapFree(machine::Machine& pc, machine::FarPtr p, uint32_t bytes);
uint32_t HeapMaxAvail(machine::Machine& pc);   // the largest free block, in bytes
uint32_t HeapMemAvail(machine::Machine& pc);   // all free bytes

}  // namespace dos
