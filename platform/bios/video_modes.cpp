// platform/bios/video_modes.cpp: the video BIOS's mode table, mode set, cursor, pages and
// character generator (int 10h 00h, 01h, 02h, 05h, 11h) and the data-area fields they keep.
#include <algorithm>
#include <array>

#include "platform/bios/bios.h"
#include "platform/bios/video_bios.h"
#include "platform/devices/rom_font.h"

namespace bios {

using devices::Adapter;
using devices::Layout;
using machine::kDataSeg;

namespace {

// mode, layout, character columns, pixels across, segment, page size, 3D8h value, colours.
struct BaseMode {
    uint8_t mode;
    Layout layout;
    uint8_t columns;
    uint16_t width;
    uint16_t segment;
    // Bytes from one display page to the next. FindMode divides the mode's memory by it to count
    // pages; PageBase and SetActivePage multiply by it.
    uint16_t pageSize;
    // ProgramAdapter hands this to the adapter for any mode, but FillDataArea copies it to the
    // data area only for modes 0 to 7.
    uint8_t cgaMode;
    uint8_t colours;
};
constexpr std::array<BaseMode, 12> kModes = {{
    {0x00, Layout::Text, 40, 320, 0xB800, 0x0800, 0x2C, 16},
    {0x01, Layout::Text, 40, 320, 0xB800, 0x0800, 0x28, 16},
    {0x02, Layout::Text, 80, 640, 0xB800, 0x1000, 0x2D, 16},
    {0x03, Layout::Text, 80, 640, 0xB800, 0x1000, 0x29, 16},
    {0x04, Layout::Cga4, 40, 320, 0xB800, 0x4000, 0x2A, 4},
    {0x05, Layout::Cga4, 40, 320, 0xB800, 0x4000, 0x2E, 4},
    {0x06, Layout::Cga2, 80, 640, 0xB800, 0x4000, 0x1E, 2},
    {0x07, Layout::Text, 80, 720, 0xB000, 0x1000, 0x29, 0},
    {0x0D, Layout::Planar, 40, 320, 0xA000, 0x2000, 0x29, 16},
    {0x0E, Layout::Planar, 80, 640, 0xA000, 0x4000, 0x29, 16},
    {0x10, Layout::Planar, 80, 640, 0xA000, 0x8000, 0x29, 16},
    {0x12, Layout::Planar, 80, 640, 0xA000, 0xA000, 0x29, 16},
}};

bool Supports(Adapter a, uint8_t mode) {
    switch (a) {
    case Adapter::Mda: return mode == 7;
    case Adapter::Cga:
    case Adapter::Mcga: return mode <= 6;
    case Adapter::Ega: return mode <= 6 || mode == 0x0D || mode == 0x0E || mode == 0x10;
    // Any number passes here; the search of kModes in FindMode is what rejects those without an
    // entry, such as 0Ah or 13h.
    case Adapter::Vga: return true;
    }
    return false;
}

// Text on each adapter: scan lines, cell height and width.
void TextTiming(Adapter a, bool mono, ModeInfo& m) {
    switch (a) {
    case Adapter::Mda: m.scanLines = 350, m.charHeight = 14, m.cellWidth = 9; break;
    case Adapter::Cga: m.scanLines = 200, m.charHeight = 8, m.cellWidth = 8; break;
    case Adapter::Mcga: m.scanLines = 400, m.charHeight = 16, m.cellWidth = 8; break;
    case Adapter::Ega: m.scanLines = 350, m.charHeight = 14, m.cellWidth = mono ? 9 : 8; break;
    case Adapter::Vga: m.scanLines = 400, m.charHeight = 16, m.cellWidth = 9; break;
    }
}

// Size in bytes of the memory window behind a mode. The 0 for planar modes must not be used as a
// size: FindMode divides 64 KB instead, and ProgramAdapter raises it to 1000h.
uint16_t VideoMemory(Adapter a, const ModeInfo& m) {
    if (a == Adapter::Mda) return 0x1000;
    if (a == Adapter::Cga) return 0x4000;
    return m.layout == Layout::Planar ? 0 : 0x8000;  // 0: the planes, 64 KB each
}

// The EGA palette values the BIOS loads.
constexpr std::array<uint8_t, 16> kPalette350 = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x14, 0x07,
                                                 0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F};
// These values carry intensity in bit 4, so bright red (colour 12) is 14h; in the 350-line table
// the same 14h is the brown of colour 6. A value therefore has a meaning only together with the
// line count.
constexpr std::array<uint8_t, 16> kPalette200 = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07,
                                                 0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17};
constexpr std::array<uint8_t, 16> kPaletteMono = {0x00, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08,
                                                  0x10, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18};

// The DAC takes six bits a channel: AAh becomes 42 and 55h becomes 21, the same steps that
// DacForEgaValue adds up.
uint8_t Six(uint32_t rgb8) { return uint8_t((rgb8 & 0xFF) >> 2); }

devices::DacEntry DacFromRgb(uint32_t rgb) { return {Six(rgb >> 16), Six(rgb >> 8), Six(rgb)}; }

// The DAC entry that shows EGA palette value v: rgbRGB, or IRGB on a 200-line screen.
devices::DacEntry DacForEgaValue(int v, bool lines200) {
    // Bits 0-2 stay and bit 4 moves down to bit 3 to form a CGA colour number: 14h gives 4 | 8 =
    // 12, bright red.
    if (lines200) return DacFromRgb(devices::CgaRgb((v & 7) | ((v >> 1) & 8)));
    const auto channel = [v](int primary, int secondary) {
        // The primary bit adds two thirds of full scale and the secondary bit one third. For v =
        // 14h, bit 2 gives red 42, bit 4 gives green 21 and blue stays 0, which is brown.
        return uint8_t(((v >> primary) & 1) * 42 + ((v >> secondary) & 1) * 21);
    };
    return {channel(2, 5), channel(1, 4), channel(0, 3)};
}

uint16_t RoundUp256(unsigned n) { return uint16_t((n + 0xFF) & ~0xFFu); }

}  // namespace

// The result is built in a local and copied at the end, so out keeps its old contents when the
// mode is refused.
bool FindMode(Adapter a, uint8_t mode, ModeInfo& out) {
    if (!Supports(a, mode)) return false;
    const auto it = std::find_if(kModes.begin(), kModes.end(), [mode](const BaseMode& b) { return b.mode == mode; });
    if (it == kModes.end()) return false;
    ModeInfo m;
    m.mode = mode;
    m.layout = it->layout;
    m.columns = it->columns;
    m.width = it->width;
    m.segment = it->segment;
    m.pageSize = it->pageSize;
    m.cgaMode = it->cgaMode;
    m.colours = it->colours;
    m.monochrome = mode == 7;
    if (m.layout == Layout::Text) {
        TextTiming(a, m.monochrome, m);
    } else {
        m.scanLines = mode == 0x10 ? 350 : mode == 0x12 ? 480 : 200;
        m.charHeight = mode == 0x10 ? 14 : mode == 0x12 ? 16 : 8;
    }
    const uint32_t memory = m.layout == Layout::Planar ? 0x10000 : VideoMemory(a, m);
    // The upper limit of 8 matches the eight cursor positions in the data area. On the VGA, mode 0
    // would have 8000h / 800h = 16 pages and gets 8; mode 12h has 10000h / A000h = 1.
    m.pages = uint8_t(std::clamp<uint32_t>(memory / m.pageSize, 1, 8));
    // The CGA graphics modes have one page on every adapter, as IBM's mode tables give them:
    // the EGA, MCGA and VGA BIOS keep the CGA's 16 KB layout, though 32 KB lie at B800h.
    if (m.layout == Layout::Cga2 || m.layout == Layout::Cga4) m.pages = 1;
    out = m;
    return true;
}

// Rebuilds the mode description from the data area on each call, so it follows the mode byte
// stored there. It returns false if that byte names a mode the adapter lacks, and callers then do
// nothing.
bool VideoBios::Current(ModeInfo& m) const {
    return FindMode(video_.adapter(), uint8_t(pc_.mem.Byte(kDataSeg, kVideoMode) & 0x7F), m);
}

uint8_t VideoBios::Cols() const { return uint8_t(pc_.mem.Word(kDataSeg, kColumns)); }
uint8_t VideoBios::Page() const { return pc_.mem.Byte(kDataSeg, kActivePage); }

uint8_t VideoBios::Rows() const {
    // FillDataArea leaves this field alone on the CGA and MDA, so zero is read as the fixed 25
    // rows.
    const uint8_t r = pc_.mem.Byte(kDataSeg, kRowsMinusOne);
    return r == 0 ? 25 : uint8_t(r + 1);
}

// Each page has two bytes, column first and row second. The mask keeps the access within the
// sixteen bytes of the eight pages.
uint8_t VideoBios::CursorCol(uint8_t page) const { return pc_.mem.Byte(kDataSeg, uint16_t(kCursorPositions + (page & 7) * 2)); }
uint8_t VideoBios::CursorRow(uint8_t page) const {
    return pc_.mem.Byte(kDataSeg, uint16_t(kCursorPositions + (page & 7) * 2 + 1));
}

uint32_t VideoBios::PageBase(const ModeInfo& m, uint8_t page) const {
    return machine::Memory::Lin(m.segment, 0) + uint32_t(page) * m.pageSize;
}

// The order matters: the data area comes first because the cursor steps at the end read the page,
// positions and emulation bit from it, and the adapter is programmed before the cursor shape is
// fitted to its cell height. An unsupported mode returns before anything has changed.
void VideoBios::SetMode(uint8_t modeByte) {
    ModeInfo m;
    const uint8_t mode = modeByte & 0x7F;
    if (!FindMode(video_.adapter(), mode, m)) return;
    FillDataArea(m, modeByte);
    ProgramAdapter(m);
    // Bit 7 of the requested mode asks to keep the screen contents.
    if ((modeByte & 0x80) == 0) ClearScreen(m);
    SetCursorType(m.monochrome ? 0x0B0C : 0x0607);
    SyncCursorAddress();
}

void VideoBios::FillDataArea(const ModeInfo& m, uint8_t modeByte) {
    auto& mem = pc_.mem;
    const Adapter a = video_.adapter();
    // The mode is stored without bit 7; that bit goes to the EGA information byte below, from
    // which function 0Fh puts it back.
    mem.SetByte(kDataSeg, kVideoMode, m.mode);
    mem.SetWord(kDataSeg, kColumns, m.columns);
    mem.SetWord(kDataSeg, kPageSize, m.pageSize);
    mem.SetWord(kDataSeg, kPageStart, 0);
    for (uint16_t i = 0; i < 16; ++i) mem.SetByte(kDataSeg, uint16_t(kCursorPositions + i), 0);
    mem.SetByte(kDataSeg, kActivePage, 0);
    mem.SetWord(kDataSeg, kCrtcBase, m.monochrome ? 0x03B4 : 0x03D4);
    if (m.mode <= 7) mem.SetByte(kDataSeg, kCgaModeValue, m.cgaMode);
    mem.SetByte(kDataSeg, kCgaPaletteValue, m.mode == 6 ? 0x3F : 0x30);
    if (a == Adapter::Cga || a == Adapter::Mda) return;
    // The field holds the last row's number: mode 10h gives 350 / 14 - 1 = 24, mode 12h gives 480
    // / 16 - 1 = 29.
    mem.SetByte(kDataSeg, kRowsMinusOne, uint8_t(m.layout == Layout::Text ? 24 : m.scanLines / m.charHeight - 1));
    mem.SetWord(kDataSeg, kCharHeight, m.charHeight);
    if (a == Adapter::Mcga) return;
    // Bit 0 stays clear, so each mode set switches cursor emulation back on, which SetCursorType
    // tests.
    mem.SetByte(kDataSeg, kEgaInfo, uint8_t((modeByte & 0x80) | 0x60));
    mem.SetByte(kDataSeg, kEgaSwitches, 0x09);
    if (a == Adapter::Vga) {
        mem.SetByte(kDataSeg, kVgaFlags, 0x11);
        mem.SetByte(kDataSeg, kDccIndex, 0x0B);
    }
    // An EGA or VGA BIOS keeps the equipment word's initial-video bits in step with the mode.
    const uint16_t equipment = uint16_t((mem.Word(kDataSeg, kEquipment) & ~0x0030) | (m.monochrome ? 0x0030 : 0x0020));
    mem.SetWord(kDataSeg, kEquipment, equipment);
    // Vector 43h follows the cell height of the new mode, replacing the 8x8 default from
    // WriteRomFonts.
    const uint16_t font = m.charHeight == 14 ? kFont8x14Off : m.charHeight == 16 ? kFont8x16Off : kFont8x8Off;
    pc_.SetVector(0x43, machine::FarPtr{font, kVideoRomSeg});
}

void VideoBios::ProgramAdapter(const ModeInfo& m) {
    const Adapter a = video_.adapter();
    devices::DisplayMode d;
    d.layout = m.layout;
    // The device's column count is in characters for text but in pixels for graphics.
    d.columns = m.layout == Layout::Text ? m.columns : m.width;
    d.scanLines = m.scanLines;
    d.cellWidth = m.cellWidth;
    d.base = machine::Memory::Lin(m.segment, 0);
    d.size = std::max<uint32_t>(VideoMemory(a, m), 0x1000);
    d.monochrome = m.monochrome;
    video_.SetMode(d);
    // Clears the display start and cursor address registers, matching the zero page start and
    // cursor positions in the data area.
    for (uint8_t r = devices::kCrtcStartHigh; r <= devices::kCrtcCursorLow; ++r) video_.SetCrtc(r, 0);
    video_.SetCrtc(devices::kCrtcMaxScanLine, uint8_t(m.layout == Layout::Text ? m.charHeight - 1 : 1));
    video_.SetCgaMode(m.cgaMode);
    video_.SetCgaColour(m.mode == 6 ? 0x3F : 0x30);
    if (devices::IsEgaClass(a)) ProgramEgaRegisters(m);
    LoadPalette(m);
}

// Besides loading the registers through LoadPalette, this feeds the video parameter table, so a
// change here alters both.
std::array<uint8_t, 16> PaletteFor(Adapter a, const ModeInfo& m) {
    const bool lines200 = m.scanLines == 200;
    std::array<uint8_t, 16> pal = m.monochrome ? kPaletteMono : (lines200 && m.layout != Layout::Text) ? kPalette200 : kPalette350;
    if (a == Adapter::Ega && lines200 && m.layout == Layout::Text) pal = kPalette200;
    // These are the bright cyan, magenta and white that CgaPalette derives from the initial colour
    // value 30h: base 3 in steps of 2, with bit 4 set.
    if (m.mode == 4 || m.mode == 5) pal[1] = 0x13, pal[2] = 0x15, pal[3] = 0x17;
    // Entry 0 stays black and the rest are white, so any nonzero pixel value shows as white.
    if (m.mode == 6) std::fill(pal.begin() + 1, pal.end(), uint8_t(0x17));
    return pal;
}

std::array<uint8_t, 9> GraphicsControllerFor(const ModeInfo& m) {
    const bool text = m.layout == Layout::Text, planar = m.layout == Layout::Planar;
    // Bits 2-3 choose the memory window and have to agree with the segment in kModes: 0Ah opens
    // B000h, 05h opens A000h, and 0Dh, 0Eh and 0Fh open B800h. Bit 0 selects graphics.
    const uint8_t misc = text ? (m.monochrome ? 0x0A : 0x0E) : planar ? 0x05 : m.mode == 6 ? 0x0D : 0x0F;
    return {0, 0, 0, 0, 0, uint8_t(text ? 0x10 : m.mode == 4 || m.mode == 5 ? 0x30 : 0x00), misc,
            uint8_t(planar ? 0x0F : 0x00), 0xFF};
}

SequencerValues SequencerFor(const ModeInfo& m) {
    const bool text = m.layout == Layout::Text, planar = m.layout == Layout::Planar;
    SequencerValues v;
    // Bit 0 selects 8-dot characters and bit 3 halves the dot clock for 320-dot lines. Mode 3
    // gives 01h on the EGA and 00h on the VGA, whose cells are 9 dots wide; mode 1 on the VGA
    // gives 08h.
    v.clocking = uint8_t((m.cellWidth == 9 ? 0x00 : 0x01) | (m.width == 320 ? 0x08 : 0x00));
    // Text keeps characters in plane 0 and attributes in plane 1, hence 03h; planar modes enable
    // all four planes.
    v.mapMask = text ? 0x03 : m.mode == 6 ? 0x01 : planar ? 0x0F : 0x03;
    v.memoryMode = planar ? 0x06 : 0x02;
    return v;
}

// Bit 0 places the CRTC at 3D4h when set and 3B4h when clear, so it has to match the port
// FillDataArea stores.
uint8_t MiscOutputFor(const ModeInfo& m) { return m.monochrome ? 0x66 : 0x63; }

uint8_t AttrModeFor(const ModeInfo& m) {
    if (m.layout != Layout::Text) return 0x01;
    // Bit 3 makes attribute bit 7 blink, bit 1 selects monochrome attributes, and bit 2 extends
    // line-drawing characters into the ninth dot. Mode 3 gives 08h on the EGA and 0Ch on the VGA.
    return uint8_t((m.monochrome ? 0x0A : 0x08) | (m.cellWidth == 9 ? 0x04 : 0));
}

void VideoBios::ProgramEgaRegisters(const ModeInfo& m) {
    using namespace devices;
    EgaMemory& e = video_.ega;
    const SequencerValues seq = SequencerFor(m);
    e.SetSeq(kSeqMapMask, seq.mapMask);
    e.SetSeq(kSeqMemoryMode, seq.memoryMode);
    const std::array<uint8_t, 9> gc = GraphicsControllerFor(m);
    for (uint8_t i = 0; i < gc.size(); ++i) e.SetGc(i, gc[i]);
    video_.SetMiscOutput(MiscOutputFor(m));
    video_.SetCrtc(kCrtcUnderline, m.monochrome ? 0x0D : 0x1F);
    video_.SetAttr(kAttrMode, AttrModeFor(m));
    video_.SetAttr(kAttrOverscan, 0);
    video_.SetAttr(kAttrPlaneEnable, 0x0F);
    video_.SetAttr(kAttrColorSelect, 0);
}

void VideoBios::LoadPalette(const ModeInfo& m) {
    const Adapter a = video_.adapter();
    const bool lines200 = m.scanLines == 200;
    if (a == Adapter::Mcga) {
        // The MCGA has no attribute palette here, so the sixteen CGA colours go straight into the
        // first DAC entries.
        for (int i = 0; i < 16; ++i) video_.SetDac(i, DacFromRgb(devices::CgaRgb(i)));
        return;
    }
    if (!devices::IsEgaClass(a)) return;
    const std::array<uint8_t, 16> pal = PaletteFor(a, m);
    for (uint8_t i = 0; i < 16; ++i) video_.SetAttr(i, pal[i]);
    if (a == Adapter::Vga) {
        // The attribute registers hold six-bit EGA values that index the DAC, so all 64 possible
        // values need a colour, not just the sixteen in use.
        for (int i = 0; i < 64; ++i) video_.SetDac(i, DacForEgaValue(i, lines200 && m.layout != Layout::Text));
    }
}

void VideoBios::ClearScreen(const ModeInfo& m) {
    if (m.layout == Layout::Planar) {
        video_.ega.ClearPlanes();
        return;
    }
    const uint32_t base = machine::Memory::Lin(m.segment, 0);
    const uint32_t size = std::max<uint32_t>(VideoMemory(video_.adapter(), m), 0x1000);
    if (m.layout != Layout::Text) {
        pc_.mem.Fill(base, size, 0);
        return;
    }
    // Fills the whole window, hence every page, with spaces (20h) in attribute 07h.
    for (uint32_t i = 0; i < size; i += 2) pc_.mem.Write16(base + i, 0x0720);
}

// AH=01h. The EGA and VGA BIOS turn a CGA-style shape (lines 0-7) into the same look in a taller
// cell, unless the program has switched that emulation off (40:87h bit 0).
void VideoBios::SetCursorType(uint16_t cx) {
    // The shape is saved as the caller gave it, before scaling, so function 03h returns it
    // unchanged and SetCharHeight can fit it to a new cell.
    pc_.mem.SetWord(kDataSeg, kCursorType, cx);
    uint8_t start = uint8_t(cx >> 8), end = uint8_t(cx & 0x1F);
    const Adapter a = video_.adapter();
    const int height = video_.CharHeight();
    const bool emulate = (devices::IsEgaClass(a) || a == Adapter::Mcga) && (pc_.mem.Byte(kDataSeg, kEgaInfo) & 1) == 0 &&
                         height > 8 && (start & 0x60) != 0x20;
    if (emulate && (start & 0x1F) <= end && end < 8) {
        const uint8_t s = start & 0x1F;
        if (s >= 4 || end - s <= 2) {
            start = uint8_t(s + height - 9);
            end = uint8_t(end + height - 9);
        } else if (end >= 4) {
            end = uint8_t(height - 1 - (7 - end));
        }
    } else if ((start & 0x60) == 0x20 && devices::IsEgaClass(a)) {
        start = 0x20;  // the EGA and VGA have one "cursor off" bit
    }
    if (a == Adapter::Ega && (start & 0x20) == 0) end = uint8_t(end + 1);  // its end register counts one past
    video_.SetCrtc(devices::kCrtcCursorStart, start);
    video_.SetCrtc(devices::kCrtcCursorEnd, end);
}

void VideoBios::SyncCursorAddress() {
    const uint8_t page = Page();
    // The CRTC counts cells, not bytes, so the page start is halved. In mode 3, page 1, row 2,
    // column 5 gives 800h + 2 * 80 + 5 = 8A5h.
    const uint16_t cell = uint16_t(pc_.mem.Word(kDataSeg, kPageStart) / 2 + CursorRow(page) * Cols() + CursorCol(page));
    video_.SetCrtc(devices::kCrtcCursorHigh, uint8_t(cell >> 8));
    video_.SetCrtc(devices::kCrtcCursorLow, uint8_t(cell));
}

void VideoBios::SetCursorPosition(uint8_t page, uint8_t row, uint8_t col) {
    page &= 7;
    pc_.mem.SetByte(kDataSeg, uint16_t(kCursorPositions + page * 2), col);
    pc_.mem.SetByte(kDataSeg, uint16_t(kCursorPositions + page * 2 + 1), row);
    // A hidden page only has its position stored; SetActivePage moves the hardware cursor when
    // that page is shown.
    if (page == Page()) SyncCursorAddress();
}

void VideoBios::SetActivePage(uint8_t page) {
    ModeInfo m;
    if (!Current(m) || page >= m.pages) return;
    const uint16_t start = uint16_t(page * m.pageSize);
    pc_.mem.SetByte(kDataSeg, kActivePage, page);
    pc_.mem.SetWord(kDataSeg, kPageStart, start);
    // Text starts are counted in two-byte cells: page 1 of mode 3 begins at byte 1000h, so the
    // CRTC gets 800h.
    const uint16_t crtcStart = m.layout == Layout::Text ? uint16_t(start / 2) : start;
    video_.SetCrtc(devices::kCrtcStartHigh, uint8_t(crtcStart >> 8));
    video_.SetCrtc(devices::kCrtcStartLow, uint8_t(crtcStart));
    // Must follow the data-area writes, since it reads the new page number and page start.
    SyncCursorAddress();
}

// A new cell height in a text mode: as many rows as fit the scan lines, and the data area to match.
void VideoBios::SetCharHeight(int height) {
    ModeInfo m;
    if (!Current(m) || m.layout != Layout::Text || height < 1 || height > 32) return;
    // Partial rows are dropped: 8-line cells give 350 / 8 = 43 rows on the EGA and 400 / 8 = 50 on
    // the VGA.
    const int rows = m.scanLines / height;
    video_.SetCrtc(devices::kCrtcMaxScanLine, uint8_t(height - 1));
    pc_.mem.SetByte(kDataSeg, kRowsMinusOne, uint8_t(rows - 1));
    pc_.mem.SetWord(kDataSeg, kCharHeight, uint16_t(height));
    // 43 rows of 80 cells take 6880 bytes (1AE0h), rounded up to 1B00h.
    pc_.mem.SetWord(kDataSeg, kPageSize, RoundUp256(unsigned(rows) * Cols() * 2));
    SetCursorType(pc_.mem.Word(kDataSeg, kCursorType));
}

// AH=11h: the character generator. Loading a ROM set with AL=11h/12h/14h (or a set of BH lines
// with 10h) reprograms the cell height; 01h/02h/04h only load the set; 30h tells where the sets are.
void VideoBios::CharacterGenerator(machine::Regs& r) {
    if (!devices::IsEgaClass(video_.adapter())) return;
    switch (r.AL()) {
    case 0x11: SetCharHeight(14); break;
    case 0x12: SetCharHeight(8); break;
    case 0x14:
        if (video_.adapter() == Adapter::Vga) SetCharHeight(16);
        break;
    case 0x10: SetCharHeight(r.BH()); break;
    case 0x30: FontInfo(r); break;
    default: break;
    }
}

void VideoBios::FontInfo(machine::Regs& r) {
    machine::FarPtr p{0, 0};
    switch (r.BH()) {
    case 0: p = pc_.GetVector(0x1F); break;
    case 1: p = pc_.GetVector(0x43); break;
    case 2: p = {kFont8x14Off, kVideoRomSeg}; break;
    case 3: p = {kFont8x8Off, kVideoRomSeg}; break;
    // The upper half of the 8x8 set: 128 characters of 8 bytes make 400h.
    case 4: p = {uint16_t(kFont8x8Off + 0x400), kVideoRomSeg}; break;
    case 6: p = {kFont8x16Off, kVideoRomSeg}; break;
    default: p = {uint16_t(kStaticTableOff + 0x80), kVideoRomSeg}; break;  // an empty table of alternates
    }
    r.es = p.seg;
    r.bp = p.off;
    // CX and DL describe the current screen, whichever font BH asked for.
    r.cx = pc_.mem.Word(kDataSeg, kCharHeight);
    r.SetDL(pc_.mem.Byte(kDataSeg, kRowsMinusOne));
}

// The character sets go into the video ROM's address space, where the font pointers lead.
void VideoBios::WriteRomFonts() {
    const auto put = [this](uint16_t off, int height) {
        const auto font = devices::RomFont(height);
        pc_.mem.WriteBlock(machine::Memory::Lin(kVideoRomSeg, off), font);
    };
    // A 256-character set takes 256 times its height in bytes, so the tables abut: 1000h + 800h =
    // 1800h and 1800h + E00h = 2600h. A taller set at one of these offsets would run into the
    // next.
    put(kFont8x8Off, 8);
    put(kFont8x14Off, 14);
    put(kFont8x16Off, 16);
    pc_.SetVector(0x1F, machine::FarPtr{uint16_t(kFont8x8Off + 0x400), kVideoRomSeg});
    pc_.SetVector(0x43, machine::FarPtr{kFont8x8Off, kVideoRomSeg});
}

}  // namespace bios
