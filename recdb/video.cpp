// recdb/video.cpp: adapter detection through the BIOS and the direct screen writer.
#include "recdb/video.h"

#include <algorithm>

namespace recdb {

namespace {

using machine::Machine;
using machine::Regs;

constexpr uint16_t kBiosMode = 0x0049, kBiosColumns = 0x004A, kBiosRows = 0x0084;
constexpr uint16_t kCgaStatus = 0x03DA;
constexpr uint8_t kHorizontalRetrace = 0x01;

// BIOS 12h BL=10h answers on an EGA or better: BH no longer FFh.
bool EgaPresent(Machine& pc) {
    Regs r;
    r.SetAH(0x12);
    r.bx = 0xFF10;
    pc.Intr(0x10, r);
    return r.BH() != 0xFF;
}

// BIOS 1Ah AL=00h (read display combination): AL 1Ah on a VGA or an MCGA; the active display in BL.
bool DisplayCombination(Machine& pc, uint8_t& active) {
    Regs r;
    r.ax = 0x1A00;
    pc.Intr(0x10, r);
    active = r.BL();
    return r.AL() == 0x1A;
}

void WaitForRetrace(Machine& pc) {
    while ((pc.In8(kCgaStatus) & kHorizontalRetrace) != 0) {
    }
    while ((pc.In8(kCgaStatus) & kHorizontalRetrace) == 0) {
    }
}

}  // namespace

DvInfo& Dv(Machine& pc) { return pc.State<DvInfo>(); }

void DvDetect(Machine& pc) {
    DvInfo& d = Dv(pc);
    d.columns = pc.mem.Byte(machine::kDataSeg, kBiosColumns);
    const uint8_t lastRow = pc.mem.Byte(machine::kDataSeg, kBiosRows);
    d.rows = uint8_t(lastRow == 0 ? 25 : lastRow + 1);
    d.snow = 0;
    if (pc.mem.Byte(machine::kDataSeg, kBiosMode) == 7) {
        d.videoSegment = 0xB000;
        d.adapterClass = kDvMono;
    } else {
        d.videoSegment = 0xB800;
        d.snow = 1;
        d.adapterClass = kDvCga;
        if (EgaPresent(pc)) {
            d.snow = 0;
            d.adapterClass = kDvEga;
            uint8_t active = 0;
            if (DisplayCombination(pc, active)) {
                d.adapterClass = kDvVga;
                if (active == 0x0B || active == 0x0C) d.adapterClass = kDvMcga;
            }
        }
    }
    d.pageOffset = 0;
}

void DvWriteN(Machine& pc, int row, int column, uint8_t attr, std::string_view text, int count) {
    const DvInfo& d = Dv(pc);
    const int n = std::min<int>(count, int(text.size()));
    if (row < 1 || row > d.rows || column < 1) return;
    for (int i = 0; i < n && column + i <= d.columns; ++i) {
        const uint32_t cell = machine::Memory::Lin(
            d.videoSegment, uint16_t(d.pageOffset + ((row - 1) * d.columns + column - 1 + i) * 2));
        const uint16_t word = uint16_t(attr << 8 | uint8_t(text[size_t(i)]));
        if (d.snow == 0) {
            pc.mem.Write16(cell, word);
            continue;
        }
        // Only inside the retrace may the CPU touch a CGA's memory without snow; nothing may delay it.
        pc.Cli();
        WaitForRetrace(pc);
        pc.mem.Write16(cell, word);
        pc.Sti();
    }
}

}  // namespace recdb
