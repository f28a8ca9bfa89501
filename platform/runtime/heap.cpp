// platform/runtime/heap.cpp: first-fit allocation over a program's heap paragraphs.
#include "platform/runtime/heap.h"

#include <algorithm>

#include "platform/runtime/errors.h"
#include "platform/runtime/state.h"

namespace rt {

namespace {

// Offset in the PSP of the segment just past the program's memory.
constexpr uint16_t kPspTopSeg = 0x02;

// Rounds up to whole paragraphs: 16 bytes take 1, 17 take 2. A request for 0 bytes takes 1, so it
// still gets an address of its own.
uint32_t Paras(uint32_t bytes) { return std::max<uint32_t>(1, (bytes + 15) / 16); }

// On first use: from the end of the program's image to the top of the memory DOS gave it.
RuntimeState& Heap(Machine& pc) {
    RuntimeState& s = State(pc);
    if (!s.heapReady) {
        const machine::ProgramInstance* p = pc.Current();
        const uint16_t start = uint16_t(p->CodeSeg() + p->Info().imageParas);
        const uint16_t top = pc.mem.Word(p->Psp(), kPspTopSeg);
        // A top below the start gives an empty heap instead of a negative size.
        HeapInit(pc, start, std::max(start, top));
    }
    return s;
}

}  // namespace

// Forgets every block handed out before. The free list it starts is kept sorted by segment,
// without overlaps, and FreeMem relies on that.
void HeapInit(Machine& pc, uint16_t start, uint16_t end) {
    RuntimeState& s = State(pc);
    s.heapReady = true;
    s.heapStart = start;
    s.heapEnd = end;
    s.freeBlocks.clear();
    if (end > start) s.freeBlocks.push_back({start, uint16_t(end - start)});
}

FarPtr TryGetMem(Machine& pc, uint32_t bytes) {
    RuntimeState& h = Heap(pc);
    const uint32_t need = Paras(bytes);
    if (need > 0xFFFF) return {};
    for (auto it = h.freeBlocks.begin(); it != h.freeBlocks.end(); ++it) {
        if (it->paras < need) continue;
        const uint16_t seg = it->seg;
        // The block is cut from the front, which keeps the list in order: 100 bytes (7 paragraphs)
        // from a free block at 2000h of 100h paragraphs return 2000:0000 and leave 2007h with F9h.
        it->seg = uint16_t(it->seg + need);
        it->paras = uint16_t(it->paras - need);
        if (it->paras == 0) h.freeBlocks.erase(it);
        return FarPtr{0, seg};
    }
    return {};
}

FarPtr GetMem(Machine& pc, uint32_t bytes) {
    const FarPtr p = TryGetMem(pc, bytes);
    if (p.IsNil()) RunError(pc, kHeapOverflow);
    return p;
}

// The heap keeps no sizes of blocks in use, so bytes must match the size requested from GetMem.
void FreeMem(Machine& pc, FarPtr p, uint32_t bytes) {
    RuntimeState& h = Heap(pc);
    const uint32_t paras = Paras(bytes);
    if (p.IsNil() || p.off != 0 || p.seg < h.heapStart || uint32_t(p.seg) + paras > h.heapEnd) {
        RunError(pc, kInvalidPointer);
    }
    // Finds the first free block at or above p. As the list is sorted, only this one and the one
    // before it can overlap or touch the returned block.
    auto it = std::lower_bound(h.freeBlocks.begin(), h.freeBlocks.end(), p.seg,
                               [](const HeapBlock& b, uint16_t s) { return b.seg < s; });
    const bool overlapsNext = it != h.freeBlocks.end() && uint32_t(p.seg) + paras > it->seg;
    const bool overlapsPrevious = it != h.freeBlocks.begin() && uint32_t((it - 1)->seg) + (it - 1)->paras > p.seg;
    if (overlapsNext || overlapsPrevious) RunError(pc, kInvalidPointer);   // freed twice
    it = h.freeBlocks.insert(it, {p.seg, uint16_t(paras)});
    // Join with the neighbours so the largest free block stays whole.
    if (it + 1 != h.freeBlocks.end() && it->seg + it->paras == (it + 1)->seg) {
        it->paras = uint16_t(it->paras + (it + 1)->paras);
        h.freeBlocks.erase(it + 1);
    }
    if (it != h.freeBlocks.begin() && (it - 1)->seg + (it - 1)->paras == it->seg) {
        (it - 1)->paras = uint16_t((it - 1)->paras + it->paras);
        h.freeBlocks.erase(it);
    }
}

uint32_t MaxAvail(Machine& pc) {
    uint32_t best = 0;
    for (const auto& b : Heap(pc).freeBlocks) best = std::max<uint32_t>(best, b.paras);
    return best * 16;
}

uint32_t MemAvail(Machine& pc) {
    uint32_t total = 0;
    for (const auto& b : Heap(pc).freeBlocks) total += b.paras;
    return total * 16;
}

std::span<uint8_t> HeapView(Machine& pc, FarPtr p, uint32_t bytes) {
    // Ptr is asked for at least one byte, while the view itself may be empty.
    return std::span<uint8_t>(pc.mem.Ptr(p, std::max<uint32_t>(bytes, 1)), bytes);
}

uint16_t DataSeg(Machine& pc) {
    const machine::ProgramInstance* p = pc.Current();
    if (p == nullptr) throw machine::MachineFault{"the run-time library used with no program running"};
    return p->CodeSeg();
}

FarPtr HeapBreak(Machine& pc) {
    const RuntimeState& h = Heap(pc);
    uint16_t top = h.heapEnd;
    // Only a free block that reaches the heap's end lowers the break; gaps between used blocks do
    // not.
    if (!h.freeBlocks.empty() && h.freeBlocks.back().seg + h.freeBlocks.back().paras == h.heapEnd) {
        top = h.freeBlocks.back().seg;
    }
    const uint16_t data = DataSeg(pc);
    const uint32_t off = (uint32_t(top) - data) * 16;
    // With data at 1000h, a top of 1800h gives 1000:8000. A top of 2000h would need offset 10000h,
    // so it is returned as 2000:0000. The first test also discards an offset that wrapped because
    // top lies below data.
    if (top >= data && off <= 0xFFFF) return FarPtr{uint16_t(off), data};
    return FarPtr{0, top};
}

}  // namespace rt
