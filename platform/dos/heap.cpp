// platform/dos/heap.cpp: first-fit allocation over a program's heap paragraphs.
#include "platform/dos/heap.h"

#include <algorithm>

namespace dos {

namespace {
uint32_t Paras(uint32_t bytes) { return (bytes + 15) / 16; }
}  // namespace

void HeapInit(machine::Machine& pc, uint16_t start, uint16_t end) {
    HeapState& h = pc.State<HeapState>();
    h.start = start;
    h.end = end;
    h.free.clear();
    if (end > start) h.free.push_back({start, uint16_t(end - start)});
}

machine::FarPtr HeapAlloc(machine::Machine& pc, uint32_t bytes) {
    HeapState& h = pc.State<HeapState>();
    const uint32_t need = std::max<uint32_t>(1, Paras(bytes));
    if (need > 0xFFFF) return {};
    for (auto it = h.free.begin(); it != h.free.end(); ++it) {
        if (it->paras < need) continue;
        const uint16_t seg = it->seg;
        it->seg = uint16_t(it->seg + need);
        it->paras = uint16_t(it->paras - need);
        if (it->paras == 0) h.free.erase(it);
        return machine::FarPtr{0, seg};
    }
    return {};
}

void HeapFree(machine::Machine& pc, machine::FarPtr p, uint32_t bytes) {
    HeapState& h = pc.State<HeapState>();
    const uint32_t paras = std::max<uint32_t>(1, Paras(bytes));
    if (p.IsNil() || p.seg < h.start || uint32_t(p.seg) + paras > h.end) {
        throw machine::MachineFault{"heap block freed that the heap never gave"};
    }
    auto it = std::lower_bound(h.free.begin(), h.free.end(), p.seg,
                               [](const HeapState::Block& b, uint16_t s) { return b.seg < s; });
    it = h.free.insert(it, {p.seg, uint16_t(paras)});
    // Join with the neighbours so the largest free block stays whole.
    if (it + 1 != h.free.end() && it->seg + it->paras == (it + 1)->seg) {
        it->paras = uint16_t(it->paras + (it + 1)->paras);
        h.free.erase(it + 1);
    }
    if (it != h.free.begin() && (it - 1)->seg + (it - 1)->paras == it->seg) {
        (it - 1)->paras = uint16_t((it - 1)->paras + it->paras);
        h.free.erase(it);
    }
}

uint32_t HeapMaxAvail(machine::Machine& pc) {
    uint32_t best = 0;
    for (const auto& b : pc.State<HeapState>().free) best = std::max<uint32_t>(best, b.paras);
    return best * 16;
}

uint32_t HeapMemAvail(machine::Machine& pc) {
    uint32_t total = 0;
    for (const auto& b : pc.State<HeapState>().free) total += b.paras;
    return total * 16;
}

}  // namespace dos
