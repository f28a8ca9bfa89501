// platform/runtime/state.cpp: the library's per-program state and its scratch area.
#include "platform/runtime/state.h"

#include <algorithm>

namespace rt {

// Passes arguments to DOS through the running program's own memory and returns the registers by
// value. DosPath goes through PutPath, which gets a checked address from Scratch, and then through
// Dos. A path written at the same offset replaces the one before, so a call with two paths needs
// kSecondPathOff for the second.
RuntimeState& State(Machine& pc) { return pc.State<RuntimeState>(); }

FarPtr Scratch(Machine& pc, uint16_t off, uint16_t room) {
    const machine::ProgramInstance* p = pc.Current();
    if (p == nullptr) throw machine::MachineFault{"the run-time library used with no program running"};
    const uint32_t end = room == 0 ? kScratchEnd : uint32_t(off) + room;
    // Compared in 32 bits: an image of 0x1000 paragraphs is 0x10000 bytes, which would wrap to 0
    // in 16.
    if (uint32_t(p->Info().imageParas) * 16 < end) {
        throw machine::MachineFault{std::string(p->Info().name) + "'s image is too small for its run-time library"};
    }
    return FarPtr{off, p->CodeSeg()};
}

FarPtr PutPath(Machine& pc, std::string_view path, uint16_t off) {
    const FarPtr at = Scratch(pc, off, kPathRoom);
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

Regs DosPath(Machine& pc, uint16_t ax, std::string_view path, uint16_t cx) {
    const FarPtr at = PutPath(pc, path);
    Regs r;
    r.ax = ax;
    r.cx = cx;
    r.ds = at.seg;
    r.dx = at.off;
    return Dos(pc, r);
}

}  // namespace rt
