// platform/runtime/heap.h: the program's heap: the part of its memory block after its image.
//
// The heap is what DOS gave the program at load beyond its code and data, so "largest free
// block", running out of memory and what a resident program keeps behave as on the original.
// Blocks are whole paragraphs and start at offset 0 of their segment. The heap is laid out on
// first use from the program's PSP (its top of memory) and image size.
#pragma once

#include <cstdint>
#include <span>

#include "platform/machine/machine.h"

namespace rt {

// A block of at least bytes (up to 1 MB); running out ends the program with run-time error 203.
machine::FarPtr GetMem(machine::Machine& pc, uint32_t bytes);
// The same, but nil when no free block is large enough.
machine::FarPtr TryGetMem(machine::Machine& pc, uint32_t bytes);
// Gives a block back; a block the heap never gave ends the program with run-time error 204.
void FreeMem(machine::Machine& pc, machine::FarPtr p, uint32_t bytes);
uint32_t MaxAvail(machine::Machine& pc);   // the largest free block, in bytes
uint32_t MemAvail(machine::Machine& pc);   // all free bytes
// A host view of a heap block (or any block of plain memory).
std::span<uint8_t> HeapView(machine::Machine& pc, machine::FarPtr p, uint32_t bytes);

// The segment the program's data lives in, and the heap's top (its break): the first paragraph
// above every block in use, as an address in that segment when it can be one.
uint16_t DataSeg(machine::Machine& pc);
machine::FarPtr HeapBreak(machine::Machine& pc);

// Lays the heap out over [start, end) in place of the program's own (tests, benchmarks).
void HeapInit(machine::Machine& pc, uint16_t start, uint16_t end);

}  // namespace rt
