// platform/runtime/state.cpp: the library's per-program state and its scratch area.
#include "platform/runtime/state.h"

#include <algorithm>

namespace rt {

RuntimeState& State(Machine& pc) { return pc.State<RuntimeState>(); }

FarPtr Scratch(Machine& pc, uint16_t off) {
    const machine::ProgramInstance* p = pc.Current();
    if (p == nullptr) throw machine::MachineFault{"the run-time library used with no program running"};
    if (uint32_t(p->Info().imageParas) * 16 < kScratchEnd) {
        throw machine::MachineFault{std::string(p->Info().name) + "'s image is too small for its run-time library"};
    }
    return FarPtr{off, p->CodeSeg()};
}

FarPtr PutPath(Machine& pc, std::string_view path, uint16_t off) {
    const FarPtr at = Scratch(pc, off);
    pc.mem.WriteString(at, path.substr(0, std::min<size_t>(path.size(), kPathRoom - 1)));
    return at;
}

Regs Dos(Machine& pc, Regs r) {
    pc.Intr(0x21, r);
    return r;
}

Regs Dos(Machine& pc, uint16_t ax, uint16_t bx, uint16_t cx, uint16_t dx) {
    Regs r;
    r.ax = ax;
    r.bx = bx;
    r.cx = cx;
    r.dx = dx;
    return Dos(pc, r);
}

}  // namespace rt
