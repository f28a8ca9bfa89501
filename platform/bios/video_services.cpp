// platform/bios/video_services.cpp: int 10h: the dispatcher, palettes (0Bh, 10h), the adapter
// queries (0Fh, 12h, 1Ah, 1Bh), and installing the video BIOS.
#include <array>
#include <memory>

#include "platform/bios/bios.h"
#include "platform/bios/video_bios.h"

namespace bios {

using devices::Adapter;
using devices::Layout;
using machine::kDataSeg;
using machine::Regs;

namespace {
constexpr uint8_t kDccVgaColour = 0x08, kDccMcgaColour = 0x0C;
}  // namespace

// Dispatches on AH and passes the caller's registers by reference, so the handlers return results
// by changing them. An unknown function leaves them as they were.
void VideoBios::Service(Regs& r) {
    switch (r.AH()) {
    case 0x00: SetMode(r.AL()); break;
    case 0x01: SetCursorType(r.cx); break;
    case 0x02: SetCursorPosition(r.BH(), r.DH(), r.DL()); break;
    case 0x03:
        r.SetDH(CursorRow(uint8_t(r.BH() & 7)));
        r.SetDL(CursorCol(uint8_t(r.BH() & 7)));
        r.cx = pc_.mem.Word(kDataSeg, kCursorType);
        break;
    case 0x05: SetActivePage(r.AL()); break;
    case 0x06: Scroll(r, true); break;
    case 0x07: Scroll(r, false); break;
    case 0x08: ReadCell(r); break;
    case 0x09: WriteCells(r, true); break;
    case 0x0A: WriteCells(r, false); break;
    case 0x0B: CgaPalette(r); break;
    case 0x0C: WritePixel(r); break;
    case 0x0D: ReadPixel(r); break;
    case 0x0E: Teletype(r.AL(), r.BH(), r.BL()); break;
    case 0x0F:
        // Puts the keep-screen flag back into bit 7: after a set of mode 83h on a VGA the mode
        // byte is 03h and the information byte E0h, so AL returns 83h.
        r.SetAL(uint8_t(pc_.mem.Byte(kDataSeg, kVideoMode) | (pc_.mem.Byte(kDataSeg, kEgaInfo) & 0x80)));
        r.SetAH(Cols());
        r.SetBH(Page());
        break;
    case 0x10: PaletteRegisters(r); break;
    case 0x11: CharacterGenerator(r); break;
    case 0x12: Alternate(r); break;
    case 0x13: WriteString(r); break;
    case 0x1A: DisplayCombination(r); break;
    case 0x1B: StateInformation(r); break;
    default: break;
    }
}

// AH=0Bh. BH=0: background and border (in the 640x200 mode a CGA's colour register gives the colour
// of the set pixels); BH=1: the 320x200 palette. The EGA and VGA BIOS do it through the palette.
void VideoBios::CgaPalette(Regs& r) {
    ModeInfo m;
    if (!Current(m)) return;
    uint8_t value = pc_.mem.Byte(kDataSeg, kCgaPaletteValue);
    if (r.BH() == 0) {
        // Replaces the low five bits and keeps the palette choice in bit 5. From 30h in mode 4, BL
        // = 01h gives 21h: border and background become blue, and pixel values 1-3 get 03h, 05h
        // and 07h because the intensity bit was cleared.
        value = uint8_t((value & 0xE0) | (r.BL() & 0x1F));
    } else if (r.BH() == 1) {
        // Only bit 5 changes, so background and intensity survive. From 30h, BL = 0 gives 10h and
        // pixel values 1-3 get 12h, 14h and 16h.
        value = uint8_t((value & 0xDF) | ((r.BL() & 1) << 5));
    } else {
        return;
    }
    // Stored before the adapter is looked at, because the next call builds on this value; the
    // adapter itself is not read back.
    pc_.mem.SetByte(kDataSeg, kCgaPaletteValue, value);
    const Adapter a = video_.adapter();
    if (a == Adapter::Cga || a == Adapter::Mcga) {
        video_.SetCgaColour(value);
        return;
    }
    if (!devices::IsEgaClass(a)) return;
    // Intensity moves from bit 3 to bit 4: colour 0Ch becomes 14h, as in the 200-line palette.
    const auto ega = [](uint8_t c) { return uint8_t((c & 7) | ((c & 8) << 1)); };  // IRGB to the 200-line value
    if (r.BH() == 0) {
        video_.SetAttr(devices::kAttrOverscan, ega(value));
        // Pixel value 0 is the background in graphics; in text modes only the border changes.
        if (m.layout != Layout::Text) video_.SetAttr(0, ega(value));
    }
    if (m.layout != Layout::Cga4) return;
    const uint8_t bright = (value & 0x10) ? 0x10 : 0x00;
    const uint8_t base = (value & 0x20) ? 3 : 2;  // palette 1: cyan, magenta, white; 0: green, red, brown
    for (uint8_t i = 1; i <= 3; ++i) video_.SetAttr(i, uint8_t((base + 2 * (i - 1)) | bright));
}

void VideoBios::StorePalette(uint8_t index, uint8_t value) { video_.SetAttr(index, value); }

// AH=10h: the attribute controller's palette (EGA, VGA) and the DAC (VGA).
void VideoBios::PaletteRegisters(Regs& r) {
    const Adapter a = video_.adapter();
    if (!devices::IsEgaClass(a)) return;
    const bool vga = a == Adapter::Vga;
    switch (r.AL()) {
    case 0x00:
        if (r.BL() < 16) StorePalette(r.BL(), r.BH());
        break;
    case 0x01: video_.SetAttr(devices::kAttrOverscan, r.BH()); break;
    case 0x02:
        // The caller's table at ES:DX has 17 bytes: sixteen palette registers, then the border
        // colour.
        for (uint8_t i = 0; i < 16; ++i) StorePalette(i, pc_.mem.Byte(machine::FarPtr{uint16_t(r.dx + i), r.es}));
        video_.SetAttr(devices::kAttrOverscan, pc_.mem.Byte(machine::FarPtr{uint16_t(r.dx + 16), r.es}));
        break;
    case 0x03: {
        const uint8_t mode = video_.Attr(devices::kAttrMode);
        // Bit 3 decides what attribute bit 7 means: set for blinking, clear for sixteen background
        // colours. The other mode bits are read back and kept.
        video_.SetAttr(devices::kAttrMode, uint8_t(r.BL() != 0 ? (mode | 0x08) : (mode & ~0x08)));
        break;
    }
    case 0x07:
        // Reading registers back is offered on the VGA only, since the EGA's attribute registers
        // are write-only.
        if (vga) r.SetBH(video_.Attr(uint8_t(r.BL() & 0x1F)));
        break;
    case 0x08:
        if (vga) r.SetBH(video_.Attr(devices::kAttrOverscan));
        break;
    case 0x09:
        if (!vga) break;
        for (uint8_t i = 0; i < 16; ++i) pc_.mem.SetByte(machine::FarPtr{uint16_t(r.dx + i), r.es}, video_.Attr(i));
        pc_.mem.SetByte(machine::FarPtr{uint16_t(r.dx + 16), r.es}, video_.Attr(devices::kAttrOverscan));
        break;
    default:
        if (vga) DacRegisters(r);
        break;
    }
}

void VideoBios::DacRegisters(Regs& r) {
    switch (r.AL()) {
    // Red comes in DH, green in CH and blue in CL, each cut to the six bits the DAC holds.
    case 0x10: video_.SetDac(r.bx, {uint8_t(r.DH() & 0x3F), uint8_t(r.CH() & 0x3F), uint8_t(r.CL() & 0x3F)}); break;
    case 0x12:
        // Stops at the end of the DAC even if CX asks for more: BX = 250 with CX = 10 loads
        // entries 250 to 255. Each entry takes three bytes at ES:DX, in the order red, green,
        // blue.
        for (uint16_t i = 0; i < r.cx && r.bx + i < 256; ++i) {
            const machine::FarPtr p{uint16_t(r.dx + i * 3), r.es};
            video_.SetDac(r.bx + i, {uint8_t(pc_.mem.Byte(p) & 0x3F), uint8_t(pc_.mem.Byte(p + 1) & 0x3F),
                                     uint8_t(pc_.mem.Byte(p + 2) & 0x3F)});
        }
        break;
    case 0x15: {
        const devices::DacEntry& e = video_.Dac(r.bx);
        r.SetDH(e.r);
        r.SetCH(e.g);
        r.SetCL(e.b);
        break;
    }
    case 0x17:
        for (uint16_t i = 0; i < r.cx && r.bx + i < 256; ++i) {
            const devices::DacEntry& e = video_.Dac(r.bx + i);
            const machine::FarPtr p{uint16_t(r.dx + i * 3), r.es};
            pc_.mem.SetByte(p, e.r);
            pc_.mem.SetByte(p + 1, e.g);
            pc_.mem.SetByte(p + 2, e.b);
        }
        break;
    default: break;
    }
}

// AH=12h BL=10h: EGA information. Without an EGA BIOS nothing answers and BX, CX stay as they were.
void VideoBios::Alternate(Regs& r) {
    if (!devices::IsEgaClass(video_.adapter()) || r.BL() != 0x10) return;
    const uint8_t switches = pc_.mem.Byte(kDataSeg, kEgaSwitches);
    // The CRTC port in the data area tells a monochrome mode (BH = 1) from a colour one (BH = 0).
    r.SetBH(pc_.mem.Word(kDataSeg, kCrtcBase) == 0x03B4 ? 1 : 0);
    // Bits 5-6 of the information byte are the memory size in 64 KB steps less one; the 60h set by
    // FillDataArea gives 3, for 256 KB.
    r.SetBL(uint8_t((pc_.mem.Byte(kDataSeg, kEgaInfo) >> 5) & 3));
    r.SetCH(uint8_t(switches >> 4));
    r.SetCL(uint8_t(switches & 0x0F));
}

// AH=1Ah: the display combination, known to the VGA and MCGA BIOS only; they answer AL=1Ah.
void VideoBios::DisplayCombination(Regs& r) {
    const Adapter a = video_.adapter();
    if (a != Adapter::Vga && a != Adapter::Mcga) return;
    // AL = 01h is acknowledged without storing a combination; other values return with AL
    // unchanged, so the caller sees no 1Ah. AL has to be tested before the answer overwrites it.
    if (r.AL() == 0x00) {
        r.SetBL(a == Adapter::Vga ? kDccVgaColour : kDccMcgaColour);
        r.SetBH(0);
    } else if (r.AL() != 0x01) {
        return;
    }
    r.SetAL(0x1A);
}

// AH=1Bh: the VGA's state information: 64 bytes at ES:DI, AL=1Bh.
void VideoBios::StateInformation(Regs& r) {
    if (video_.adapter() != Adapter::Vga || r.bx != 0) return;
    ModeInfo m;
    if (!Current(m)) return;
    auto& mem = pc_.mem;
    const machine::FarPtr out{r.di, r.es};
    const auto put = [&](uint16_t at, uint8_t v) { mem.SetByte(out + at, v); };
    const auto putWord = [&](uint16_t at, uint16_t v) { mem.SetWord(out + at, v); };
    // Clearing the block first means the fields not filled below read as zero.
    for (uint16_t i = 0; i < 64; ++i) put(i, 0);
    // The first four bytes are a far pointer, offset then segment, to the table that
    // WriteStaticTable puts in the video ROM.
    putWord(0, kStaticTableOff);
    putWord(2, kVideoRomSeg);
    put(0x04, mem.Byte(kDataSeg, kVideoMode));
    putWord(0x05, mem.Word(kDataSeg, kColumns));
    putWord(0x07, mem.Word(kDataSeg, kPageSize));
    putWord(0x09, mem.Word(kDataSeg, kPageStart));
    for (uint16_t i = 0; i < 16; ++i) put(uint16_t(0x0B + i), mem.Byte(kDataSeg, uint16_t(kCursorPositions + i)));
    putWord(0x1B, mem.Word(kDataSeg, kCursorType));
    put(0x1D, Page());
    putWord(0x1E, mem.Word(kDataSeg, kCrtcBase));
    put(0x20, mem.Byte(kDataSeg, kCgaModeValue));
    put(0x21, mem.Byte(kDataSeg, kCgaPaletteValue));
    put(0x22, Rows());
    putWord(0x23, mem.Word(kDataSeg, kCharHeight));
    put(0x25, kDccVgaColour);
    putWord(0x27, m.colours);
    put(0x29, m.pages);
    // Scan lines are reported as a code: 0 for 200, 1 for 350, 2 for 400 and 3 for the 480 lines
    // of mode 12h.
    put(0x2A, uint8_t(m.scanLines == 200 ? 0 : m.scanLines == 350 ? 1 : m.scanLines == 400 ? 2 : 3));
    // Bit 5 reports blinking from the live attribute register, so it reflects a change made
    // through function 10h, AL = 03h.
    put(0x2D, uint8_t(0x10 | ((video_.Attr(devices::kAttrMode) & 0x08) ? 0x20 : 0x00)));
    put(0x31, 3);  // 256 KB
    r.SetAL(0x1B);
}

namespace {

// The VGA's static functionality table: modes 0-7, 0Dh, 0Eh, 10h and 12h; 200, 350 and 400 lines.
void WriteStaticTable(machine::Machine& pc) {
    const std::array<uint8_t, 16> table = {0xFF, 0x60, 0x05, 0, 0, 0, 0, 0x07, 0x08, 0x02, 0xFF, 0x0E, 0, 0, 0x3F, 0};
    pc.mem.WriteBlock(machine::Memory::Lin(kVideoRomSeg, kStaticTableOff), table);
}

}  // namespace

void InstallVideoBios(machine::Machine& pc, devices::Video& video) {
    // The service handler below holds a share of this object, which keeps it alive after the
    // function returns. It refers to pc and video without owning them, so both must outlive the
    // handler.
    auto bios = std::make_shared<VideoBios>(pc, video);
    auto& mem = pc.mem;
    const bool mono = video.adapter() == Adapter::Mda;
    // Done here for every adapter because FillDataArea returns before its own update on the CGA,
    // MDA and MCGA. Only bits 4-5 change.
    const uint16_t equipment = uint16_t((mem.Word(kDataSeg, kEquipment) & ~0x0030) | (mono ? 0x0030 : 0x0020));
    mem.SetWord(kDataSeg, kEquipment, equipment);
    if (devices::IsEgaClass(video.adapter())) {
        // Has to come before SetMode, which then points vector 43h at the font of the power-on
        // mode; the other way round it would be left at the 8x8 set.
        bios->WriteRomFonts();
        WriteVideoTables(pc, video.adapter());
        if (video.adapter() == Adapter::Vga) WriteStaticTable(pc);
    }
    bios->SetMode(mono ? 0x07 : 0x03);
    pc.SetVector(0x10, pc.AddPlatformService("int 10h", [bios](Regs& r) { bios->Service(r); }));
}

}  // namespace bios
