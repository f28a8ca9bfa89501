// platform/bios/video_tables.cpp: the EGA and VGA BIOS's tables in the video ROM: the video
// parameter table (64 bytes a mode: its data-area values and every register the mode set loads)
// and the save pointer table of seven far pointers that 40:A8h leads to.
#include <array>
#include <vector>

#include "platform/bios/video_bios.h"

namespace bios {

using devices::Adapter;
using devices::Layout;

namespace {

constexpr size_t kEntryBytes = 64;
constexpr size_t kSavePointers = 7;

// The mode and line count each entry describes, in the BIOS's order; 0 lines marks an entry
// for a mode this adapter model does not have (the PCjr's, the 64 KB EGA's, 11h and 13h).
struct Slot {
    uint8_t mode;
    uint16_t scanLines;
};

constexpr std::array<Slot, 29> kSlots = {{
    {0x00, 200}, {0x01, 200}, {0x02, 200}, {0x03, 200}, {0x04, 200}, {0x05, 200}, {0x06, 200}, {0x07, 350},
    {0x08, 0},   {0x09, 0},   {0x0A, 0},   {0x0B, 0},   {0x0C, 0},   {0x0D, 200}, {0x0E, 200}, {0x0F, 0},
    {0x10, 0},   {0x0F, 0},   {0x10, 350}, {0x00, 350}, {0x01, 350}, {0x02, 350}, {0x03, 350},
    // the VGA's own: 400-line text (0+/1+, 2+/3+, 7+), 11h, 12h, 13h
    {0x01, 400}, {0x03, 400}, {0x07, 400}, {0x11, 0},   {0x12, 480}, {0x13, 0},
}};
constexpr size_t kEgaEntries = 23;

// The mode as the mode set would load it at the given line count.
ModeInfo Variant(uint8_t mode, uint16_t scanLines) {
    ModeInfo m;
    FindMode(Adapter::Vga, mode, m);
    if (m.layout == Layout::Text) {
        m.scanLines = scanLines;
        m.charHeight = scanLines == 200 ? 8 : scanLines == 350 ? 14 : 16;
        m.cellWidth = scanLines == 400 || (scanLines == 350 && m.monochrome) ? 9 : 8;
    }
    return m;
}

// CRT controller registers 00h-18h: the timing of a 25 MHz-class monitor around the mode's own
// display, cursor and offset values.
std::array<uint8_t, 25> CrtcFor(Adapter a, const ModeInfo& m) {
    const bool text = m.layout == Layout::Text, vga = a == Adapter::Vga;
    const int chars = m.columns;
    const int lines = vga && m.scanLines == 200 ? 400 : m.scanLines;   // the VGA scans 200 lines twice
    const int total = lines == 200 ? 262 : lines == 350 && !vga ? 366 : lines == 480 ? 525 : 449;
    const int retrace = lines + 12, blank = lines + 6;
    const int hTotal = chars == 80 ? 0x5F : 0x2D, hRetrace = chars == 80 ? 0x55 : 0x2B;
    const auto bit = [](int v, int n, int to) { return uint8_t(((v >> n) & 1) << to); };
    const uint8_t overflow = uint8_t(bit(total - 2, 8, 0) | bit(lines - 1, 8, 1) | bit(retrace, 8, 2) |
                                     bit(blank, 8, 3) | 0x10 | bit(total - 2, 9, 5) | bit(lines - 1, 9, 6) |
                                     bit(retrace, 9, 7));
    const uint8_t maxScan = uint8_t(text ? m.charHeight - 1 : 1);
    const uint8_t mode = text ? 0xA3 : m.mode == 4 || m.mode == 5 ? 0xA2 : m.mode == 6 ? 0xC2 : 0xE3;
    return {uint8_t(hTotal), uint8_t(chars - 1), uint8_t(chars), uint8_t(0x80 | ((hTotal + 3) & 0x1F)),
            uint8_t(hRetrace), uint8_t(0x80 | ((hRetrace + (chars == 80 ? 12 : 21)) & 0x1F)), uint8_t(total - 2),
            overflow, 0, maxScan, uint8_t(text ? m.charHeight - 3 : 0), uint8_t(text ? m.charHeight - 2 : 0), 0, 0, 0, 0,
            uint8_t(retrace), uint8_t((vga ? 0x80 : 0x20) | ((retrace + 2) & 0x0F)), uint8_t(lines - 1),
            uint8_t(chars / 2), uint8_t(text ? (m.monochrome ? 0x0D : 0x1F) : 0x00), uint8_t(blank),
            uint8_t(total - 8), mode, 0xFF};
}

std::array<uint8_t, kEntryBytes> Entry(Adapter a, const ModeInfo& m) {
    std::vector<uint8_t> e;
    const bool text = m.layout == Layout::Text;
    e.push_back(m.columns);
    e.push_back(uint8_t(text ? 24 : m.scanLines / m.charHeight - 1));
    e.push_back(m.charHeight);
    e.push_back(uint8_t(m.pageSize));
    e.push_back(uint8_t(m.pageSize >> 8));
    const SequencerValues seq = SequencerFor(m);
    e.insert(e.end(), {seq.clocking, seq.mapMask, 0x00, seq.memoryMode, MiscOutputFor(m)});
    const auto crtc = CrtcFor(a, m);
    e.insert(e.end(), crtc.begin(), crtc.end());
    const auto palette = PaletteFor(a, m);
    e.insert(e.end(), palette.begin(), palette.end());
    e.insert(e.end(), {AttrModeFor(m), 0x00, 0x0F, uint8_t(m.cellWidth == 9 ? 0x08 : 0x00)});
    const auto gc = GraphicsControllerFor(m);
    e.insert(e.end(), gc.begin(), gc.end());
    std::array<uint8_t, kEntryBytes> out{};
    std::copy(e.begin(), e.end(), out.begin());
    return out;
}

}  // namespace

void WriteVideoTables(machine::Machine& pc, Adapter a) {
    const size_t entries = a == Adapter::Vga ? kSlots.size() : kEgaEntries;
    for (size_t i = 0; i < entries; ++i) {
        std::array<uint8_t, kEntryBytes> entry{};
        if (kSlots[i].scanLines != 0) entry = Entry(a, Variant(kSlots[i].mode, kSlots[i].scanLines));
        pc.mem.WriteBlock(machine::Memory::Lin(kVideoRomSeg, uint16_t(kParameterTableOff + i * kEntryBytes)), entry);
    }
    // Only the parameter table is given; the save area and the overrides are left to programs.
    const machine::FarPtr table{kSavePointerOff, kVideoRomSeg};
    for (size_t i = 0; i < kSavePointers; ++i) pc.mem.SetFar((table + uint16_t(i * 4)).Linear(), machine::FarPtr{0, 0});
    pc.mem.SetFar(table.Linear(), machine::FarPtr{kParameterTableOff, kVideoRomSeg});
    pc.mem.SetFar(machine::Memory::Lin(machine::kDataSeg, kSavePointer), table);
}

}  // namespace bios
