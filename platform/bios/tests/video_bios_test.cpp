// Tests of the video BIOS: what each adapter profile answers, mode sets, cursor, pages, scrolling,
// characters in text and graphics modes, palettes and the 43/50-line switch.
#include <gtest/gtest.h>

#include <vector>

#include "platform/bios/tests/video_test_pc.h"
#include "platform/devices/rom_font.h"

namespace {

using devices::Adapter;
using videotest::VideoPc;

// What each profile shows after power-on, field by field, as the real adapter's BIOS leaves it.
struct Profile {
    Adapter adapter;
    uint8_t equipmentVideo, mode;
    uint16_t cursorType, crtc;
    uint8_t rowsMinusOne;
    uint16_t charHeight;
    uint8_t egaInfo, egaSwitches;
    uint16_t ax1A, bx1A;           // after AX=1A00h
    uint16_t bx12, cx12;           // after AH=12h with BX=FF10h, CX=1234h
    uint8_t al1B;                  // after AX=1B00h, BX=0
    uint8_t crtcProbe;             // 3D5h read back after writing 88h to register 0Fh
};

const Profile kProfiles[] = {
    {Adapter::Mda, 0x30, 0x07, 0x0B0C, 0x3B4, 0, 0, 0x00, 0x00, 0x1A00, 0x0000, 0xFF10, 0x1234, 0x00, 0xFF},
    {Adapter::Cga, 0x20, 0x03, 0x0607, 0x3D4, 0, 0, 0x00, 0x00, 0x1A00, 0x0000, 0xFF10, 0x1234, 0x00, 0x88},
    {Adapter::Mcga, 0x20, 0x03, 0x0607, 0x3D4, 24, 16, 0x00, 0x00, 0x1A1A, 0x000C, 0xFF10, 0x1234, 0x00, 0x88},
    {Adapter::Ega, 0x20, 0x03, 0x0607, 0x3D4, 24, 14, 0x60, 0x09, 0x1A00, 0x0000, 0x0003, 0x0009, 0x00, 0x88},
    {Adapter::Vga, 0x20, 0x03, 0x0607, 0x3D4, 24, 16, 0x60, 0x09, 0x1A1A, 0x0008, 0x0003, 0x0009, 0x1B, 0x88},
};

TEST(VideoBios, EachProfileAnswersAsItsAdapter) {
    for (const Profile& p : kProfiles) {
        VideoPc v(p.adapter);
        const char* name = devices::AdapterName(p.adapter);
        EXPECT_EQ(v.DataWord(bios::kEquipment) & 0x30, p.equipmentVideo) << name;
        EXPECT_EQ(v.Data(bios::kVideoMode), p.mode) << name;
        EXPECT_EQ(v.DataWord(bios::kColumns), 80) << name;
        EXPECT_EQ(v.DataWord(bios::kPageSize), 0x1000) << name;
        EXPECT_EQ(v.DataWord(bios::kPageStart), 0) << name;
        EXPECT_EQ(v.DataWord(bios::kCursorType), p.cursorType) << name;
        EXPECT_EQ(v.Data(bios::kActivePage), 0) << name;
        EXPECT_EQ(v.DataWord(bios::kCrtcBase), p.crtc) << name;
        EXPECT_EQ(v.Data(bios::kCgaModeValue), 0x29) << name;
        EXPECT_EQ(v.Data(bios::kCgaPaletteValue), 0x30) << name;
        EXPECT_EQ(v.Data(bios::kRowsMinusOne), p.rowsMinusOne) << name;
        EXPECT_EQ(v.DataWord(bios::kCharHeight), p.charHeight) << name;
        EXPECT_EQ(v.Data(bios::kEgaInfo), p.egaInfo) << name;
        EXPECT_EQ(v.Data(bios::kEgaSwitches), p.egaSwitches) << name;
        for (uint16_t i = 0; i < 16; ++i) EXPECT_EQ(v.Data(uint16_t(bios::kCursorPositions + i)), 0) << name;

        machine::Regs r = v.Int10(0x1A00);
        EXPECT_EQ(r.ax, p.ax1A) << name;
        EXPECT_EQ(r.bx, p.bx1A) << name;
        r = v.Int10(0x1200, 0xFF10, 0x1234);
        EXPECT_EQ(r.bx, p.bx12) << name;
        EXPECT_EQ(r.cx, p.cx12) << name;
        r = v.Int10(0x1B00, 0);
        EXPECT_EQ(r.AL(), p.al1B) << name;
        r = v.Int10(0x0F00);
        EXPECT_EQ(r.ax, uint16_t(0x5000 | p.mode)) << name;
        EXPECT_EQ(r.BH(), 0) << name;
        r = v.Int10(0x0300);
        EXPECT_EQ(r.cx, p.cursorType) << name;

        v.pc.Out8(0x3D4, 0x0F);
        const uint8_t old = v.pc.In8(0x3D5);
        v.pc.Out8(0x3D5, 0x88);
        EXPECT_EQ(v.pc.In8(0x3D5), p.crtcProbe) << name;
        v.pc.Out8(0x3D5, old);
    }
}

// The graphics toolkit's detection, step by step as the program makes it: 4 VGA, 2 MCGA or CGA, 3 EGA, 0.
int GraphicsClass(VideoPc& v) {
    machine::Regs r = v.Int10(0x1A00);
    if (r.AL() == 0x1A) return (r.BL() >= 0x0A && r.BL() <= 0x0C) ? 2 : 4;
    r = v.Int10(0x1200, 0x0010);
    if (r.BL() != 0x10) return 3;
    v.pc.Out8(0x3D4, 0x0F);
    const uint8_t old = v.pc.In8(0x3D5);
    v.pc.Out8(0x3D5, 0x88);
    v.pc.Delay(20000000);
    const uint8_t back = v.pc.In8(0x3D5);
    v.pc.Out8(0x3D5, old);
    return back == 0x88 ? 2 : 0;
}

// The rope game's: the VGA state call, then the data area's EGA byte and equipment word.
int GameClass(VideoPc& v) {
    machine::Regs r;
    r.ax = 0x1B00;
    r.es = 0x2000;
    v.pc.Intr(0x10, r);
    if (r.AL() == 0x1B) return 4;
    if (v.Data(bios::kEgaInfo) != 0) return 3;
    return (v.DataWord(bios::kEquipment) & 0x30) == 0x30 ? 1 : 2;
}

TEST(VideoBios, ProgramsDetectTheirAdapter) {
    struct Case {
        Adapter adapter;
        int graphics, game;
    };
    const Case cases[] = {{Adapter::Mda, 0, 1}, {Adapter::Cga, 2, 2}, {Adapter::Mcga, 2, 2}, {Adapter::Ega, 3, 3},
                          {Adapter::Vga, 4, 4}};
    for (const Case& c : cases) {
        VideoPc v(c.adapter);
        EXPECT_EQ(GraphicsClass(v), c.graphics) << devices::AdapterName(c.adapter);
        EXPECT_EQ(GameClass(v), c.game) << devices::AdapterName(c.adapter);
    }
}

TEST(VideoBios, VgaStateInformation) {
    VideoPc v(Adapter::Vga);
    machine::Regs r;
    r.ax = 0x1B00;
    r.es = 0x2000;
    r.di = 0x0010;
    v.pc.Intr(0x10, r);
    const auto at = [&](uint16_t off) { return v.pc.mem.Byte(0x2000, uint16_t(0x10 + off)); };
    EXPECT_EQ(at(0x04), 0x03);
    EXPECT_EQ(at(0x05), 80);
    EXPECT_EQ(at(0x22), 25);
    EXPECT_EQ(at(0x23), 16);
    EXPECT_EQ(at(0x25), 0x08);
    EXPECT_EQ(at(0x2A), 2);  // 400 lines
    const machine::FarPtr table{v.pc.mem.Word(0x2000, 0x10), v.pc.mem.Word(0x2000, 0x12)};
    EXPECT_EQ(v.pc.mem.Byte(table), 0xFF);  // modes 0-7
}

TEST(VideoBios, ModesEachAdapterHas) {
    struct Case {
        Adapter adapter;
        uint8_t mode;
        bool exists;
    };
    const Case cases[] = {
        {Adapter::Mda, 0x03, false}, {Adapter::Mda, 0x07, true},  {Adapter::Cga, 0x06, true},
        {Adapter::Cga, 0x07, false}, {Adapter::Cga, 0x0D, false}, {Adapter::Mcga, 0x04, true},
        {Adapter::Mcga, 0x0E, false}, {Adapter::Ega, 0x0D, true}, {Adapter::Ega, 0x0E, true},
        {Adapter::Ega, 0x07, false},  // the EGA is on a colour display
        {Adapter::Ega, 0x12, false}, {Adapter::Vga, 0x07, true},  {Adapter::Vga, 0x12, true},
    };
    for (const Case& c : cases) {
        VideoPc v(c.adapter);
        const uint8_t before = v.Data(bios::kVideoMode);
        v.Int10(c.mode);
        EXPECT_EQ(v.Data(bios::kVideoMode), c.exists ? c.mode : before)
            << devices::AdapterName(c.adapter) << " mode " << int(c.mode);
    }
}

TEST(VideoBios, ModeSetClearsUnlessBitSevenIsSet) {
    VideoPc v(Adapter::Vga);
    v.pc.mem.SetWord(0xB800, 0, 0x1E41);
    v.Int10(0x0083);
    EXPECT_EQ(v.pc.mem.Word(0xB800, 0), 0x1E41);
    EXPECT_EQ(v.Int10(0x0F00).AL(), 0x83);
    v.Int10(0x0003);
    EXPECT_EQ(v.pc.mem.Word(0xB800, 0), 0x0720);
    EXPECT_EQ(v.Int10(0x0F00).AL(), 0x03);
    v.Int10(0x0006);
    EXPECT_EQ(v.Data(bios::kCgaModeValue), 0x1E);
    EXPECT_EQ(v.Data(bios::kCgaPaletteValue), 0x3F);
    EXPECT_EQ(v.DataWord(bios::kPageSize), 0x4000);
}

TEST(VideoBios, CursorShapeReachesTheCrtController) {
    struct Case {
        Adapter adapter;
        uint16_t shape;
        uint8_t start, end;
    };
    const Case cases[] = {
        {Adapter::Cga, 0x0607, 6, 7},  {Adapter::Cga, 0x2000, 0x20, 0}, {Adapter::Vga, 0x0607, 13, 14},
        {Adapter::Vga, 0x0007, 0, 15}, {Adapter::Vga, 0x2000, 0x20, 0}, {Adapter::Ega, 0x0607, 11, 13},
        {Adapter::Mcga, 0x0607, 13, 14}, {Adapter::Mda, 0x0B0C, 11, 12},
    };
    for (const Case& c : cases) {
        VideoPc v(c.adapter);
        v.Int10(0x0100, 0, c.shape);
        EXPECT_EQ(v.video.Crtc(devices::kCrtcCursorStart), c.start) << devices::AdapterName(c.adapter) << " " << c.shape;
        EXPECT_EQ(v.video.Crtc(devices::kCrtcCursorEnd), c.end) << devices::AdapterName(c.adapter) << " " << c.shape;
        EXPECT_EQ(v.DataWord(bios::kCursorType), c.shape);
        EXPECT_EQ(v.Int10(0x0300).cx, c.shape);
    }
}

TEST(VideoBios, CursorPositionAndPages) {
    VideoPc v(Adapter::Ega);
    v.Int10(0x0200, 0x0000, 0, 0x0A05);  // row 10, column 5
    EXPECT_EQ(v.video.CursorAddress(), 10 * 80 + 5);
    v.Int10(0x0200, 0x0200, 0, 0x0102);  // page 2: row 1, column 2; page 0 stays shown
    EXPECT_EQ(v.Data(bios::kCursorPositions + 4), 2);
    EXPECT_EQ(v.Data(bios::kCursorPositions + 5), 1);
    EXPECT_EQ(v.video.CursorAddress(), 10 * 80 + 5);
    v.Int10(0x0502);
    EXPECT_EQ(v.Data(bios::kActivePage), 2);
    EXPECT_EQ(v.DataWord(bios::kPageStart), 0x2000);
    EXPECT_EQ(v.video.StartAddress(), 0x1000);
    EXPECT_EQ(v.video.CursorAddress(), 0x1000 + 80 + 2);
    const machine::Regs r = v.Int10(0x0300, 0x0200);
    EXPECT_EQ(r.dx, 0x0102);
    v.Int10(0x0509);  // no such page
    EXPECT_EQ(v.Data(bios::kActivePage), 2);
}

TEST(VideoBios, ScrollUpAndDownWithFill) {
    VideoPc v(Adapter::Cga);
    for (uint16_t row = 0; row < 25; ++row) v.pc.mem.SetWord(0xB800, uint16_t(row * 160 + 20), uint16_t(0x0700 | ('A' + row)));
    v.Int10(0x0602, 0x1F00, 0x0105, 0x0520);  // rows 1-5, columns 5-32, up 2, fill 1Fh
    EXPECT_EQ(v.pc.mem.Word(0xB800, 1 * 160 + 20), 0x0700 | 'D');
    EXPECT_EQ(v.pc.mem.Word(0xB800, 3 * 160 + 20), 0x0700 | 'F');
    EXPECT_EQ(v.pc.mem.Word(0xB800, 4 * 160 + 20), 0x1F20);
    EXPECT_EQ(v.pc.mem.Word(0xB800, 5 * 160 + 20), 0x1F20);
    EXPECT_EQ(v.pc.mem.Word(0xB800, 6 * 160 + 20), 0x0700 | 'G');
    EXPECT_EQ(v.pc.mem.Word(0xB800, 1 * 160 + 8), 0x0720);  // column 4 is outside the window
    v.Int10(0x0701, 0x7000, 0x0000, 0x184F);  // the whole screen down 1
    EXPECT_EQ(v.pc.mem.Word(0xB800, 20), 0x7020);
    EXPECT_EQ(v.pc.mem.Word(0xB800, 1 * 160 + 20), 0x0700 | 'A');
    v.Int10(0x0600, 0x4E00, 0x0000, 0xFFFF);  // AL=0 clears; an oversized corner is clipped
    EXPECT_EQ(v.pc.mem.Word(0xB800, 24 * 160 + 158), 0x4E20);
}

TEST(VideoBios, TeletypeWrapsAndScrolls) {
    VideoPc v(Adapter::Vga);
    v.Int10(0x0200, 0, 0, 0x184E);  // row 24, column 78
    for (char c : std::string("xyz")) v.Int10(uint16_t(0x0E00 | uint8_t(c)));
    // x and y at the end of the last row, which scrolled up when z wrapped to a new line.
    EXPECT_EQ(v.pc.mem.Byte(0xB800, 23 * 160 + 78 * 2), 'x');
    EXPECT_EQ(v.pc.mem.Byte(0xB800, 23 * 160 + 79 * 2), 'y');
    EXPECT_EQ(v.pc.mem.Byte(0xB800, 24 * 160), 'z');
    EXPECT_EQ(v.Int10(0x0300).dx, 0x1801);
    v.Int10(0x0E0D);
    v.Int10(0x0E08);
    EXPECT_EQ(v.Int10(0x0300).dx, 0x1800);
    v.Int10(0x0200, 0, 0, 0x3C64);  // a cursor off the screen: row 60, column 100
    v.Int10(0x0E71);
    EXPECT_EQ(v.pc.mem.Byte(0xB800, 23 * 160 + 79 * 2), 'q');
    EXPECT_EQ(v.Int10(0x0300).dx, 0x1800);
    EXPECT_EQ(v.pc.mem.Word(0xB800, 60 * 160 + 200), 0x0720);
}

TEST(VideoBios, CharactersInGraphicsModes) {
    struct Case {
        Adapter adapter;
        uint8_t mode;
    };
    for (const Case c : {Case{Adapter::Cga, 6}, Case{Adapter::Cga, 4}, Case{Adapter::Ega, 0x0E}, Case{Adapter::Vga, 0x0D},
                         Case{Adapter::Vga, 0x10}}) {
        VideoPc v(c.adapter);
        v.Int10(c.mode);
        v.Int10(0x0200, 0, 0, 0x0203);
        v.Int10(0x0941, 0x0003, 1);  // 'A' in colour 3
        v.Int10(0x0200, 0, 0, 0x0203);
        EXPECT_EQ(v.Int10(0x0800).AL(), 'A') << int(c.mode);
        v.Int10(0x0200, 0, 0, 0x0204);
        EXPECT_EQ(v.Int10(0x0800).AL(), 0) << int(c.mode);
        v.Int10(0x0200, 0, 0, 0x0203);
        v.Int10(0x0941, 0x0083, 1);  // XOR erases it
        EXPECT_EQ(v.Int10(0x0800).AL(), 0) << int(c.mode);
    }
    VideoPc v(Adapter::Cga);
    v.Int10(0x0006);
    v.Int10(0x0E48, 0x0001);
    const auto glyph = devices::RomFont(8);
    EXPECT_EQ(v.pc.mem.Byte(0xB800, 0x0000), glyph[size_t('H') * 8]);
    EXPECT_EQ(v.pc.mem.Byte(0xB800, 0x2000), glyph[size_t('H') * 8 + 1]);
    EXPECT_EQ(v.pc.mem.Byte(0xB800, 80), glyph[size_t('H') * 8 + 2]);
}

TEST(VideoBios, PixelAtRowOneLandsInTheOddBank) {
    for (uint8_t mode : {uint8_t(4), uint8_t(6)}) {
        VideoPc v(Adapter::Cga);
        v.Int10(mode);
        v.Int10(0x0C03, 0, 0, 1);  // pixel (0, 1)
        EXPECT_EQ(v.pc.mem.Byte(0xB800, 0x2000), mode == 4 ? 0xC0 : 0x80) << int(mode);
        EXPECT_EQ(v.pc.mem.Byte(0xB800, 0x0000), 0x00);
        EXPECT_EQ(v.Int10(0x0D00, 0, 0, 1).AL(), mode == 4 ? 3 : 1);
    }
}

TEST(VideoBios, FortyThreeAndFiftyLines) {
    struct Case {
        Adapter adapter;
        uint8_t rowsMinusOne;
        uint16_t height;
    };
    for (const Case c : {Case{Adapter::Ega, 42, 8}, Case{Adapter::Vga, 49, 8}, Case{Adapter::Cga, 0, 0},
                         Case{Adapter::Mcga, 24, 16}}) {
        VideoPc v(c.adapter);
        v.Int10(0x1112, 0x0000);
        EXPECT_EQ(v.Data(bios::kRowsMinusOne), c.rowsMinusOne) << devices::AdapterName(c.adapter);
        EXPECT_EQ(v.DataWord(bios::kCharHeight), c.height) << devices::AdapterName(c.adapter);
        const machine::Regs r = v.Int10(0x1130, 0x0300);
        if (devices::IsEgaClass(c.adapter)) {
            EXPECT_EQ(r.cx, 8);
            EXPECT_EQ(r.DL(), c.rowsMinusOne);
            EXPECT_EQ(v.pc.mem.Byte(machine::FarPtr{r.bp, r.es} + 'A' * 8), devices::RomFont(8)[size_t('A') * 8]);
        }
    }
    VideoPc v(Adapter::Vga);
    v.Int10(0x1112);
    v.Int10(0x1114);
    EXPECT_EQ(v.Data(bios::kRowsMinusOne), 24);
    v.Int10(0x1111);
    EXPECT_EQ(v.Data(bios::kRowsMinusOne), 27);  // 400 lines of 14
}

TEST(VideoBios, CgaPaletteAndColourRegister) {
    VideoPc cga(Adapter::Cga);
    cga.Int10(0x0006);
    cga.Int10(0x0B00, 0x000A);  // the menu's CGA background colour
    EXPECT_EQ(cga.pc.In8(0x3D9), 0xFF);  // the colour register cannot be read back on a CGA
    EXPECT_EQ(cga.video.CgaColour(), 0x2A);
    EXPECT_EQ(cga.Data(bios::kCgaPaletteValue), 0x2A);
    cga.Int10(0x0004);
    cga.Int10(0x0B00, 0x0100);
    EXPECT_EQ(cga.video.CgaColour(), 0x10);
    VideoPc ega(Adapter::Ega);
    ega.Int10(0x0004);
    ega.Int10(0x0B00, 0x0100);  // palette 0: green, red, brown with the default intensity
    EXPECT_EQ(ega.video.Attr(1), 0x12);
    EXPECT_EQ(ega.video.Attr(2), 0x14);
    EXPECT_EQ(ega.video.Attr(3), 0x16);
    ega.Int10(0x1000, 0x3F05);
    EXPECT_EQ(ega.video.Attr(5), 0x3F);
}

// The save pointer table at 40:A8h: its first pointer leads to the parameter table, whose entry
// for a mode holds the data-area values and the registers that the mode set loads.
struct ParameterCase {
    Adapter adapter;
    uint8_t mode;
    size_t entry;   // the entry for the adapter's line count
    uint8_t columns, rowsMinusOne, charHeight;
    uint16_t pageSize;
};

const ParameterCase kParameterCases[] = {
    {Adapter::Ega, 0x03, 22, 80, 24, 14, 0x1000}, {Adapter::Ega, 0x01, 20, 40, 24, 14, 0x0800},
    {Adapter::Ega, 0x06, 6, 80, 24, 8, 0x4000},   {Adapter::Ega, 0x0E, 14, 80, 24, 8, 0x4000},
    {Adapter::Ega, 0x10, 18, 80, 24, 14, 0x8000}, {Adapter::Vga, 0x03, 24, 80, 24, 16, 0x1000},
    {Adapter::Vga, 0x07, 25, 80, 24, 16, 0x1000}, {Adapter::Vga, 0x04, 4, 40, 24, 8, 0x4000},
    {Adapter::Vga, 0x0D, 13, 40, 24, 8, 0x2000},  {Adapter::Vga, 0x12, 27, 80, 29, 16, 0xA000},
};

TEST(VideoBios, SavePointerLeadsToTheParameterTable) {
    for (const ParameterCase& c : kParameterCases) {
        VideoPc v(c.adapter);
        const std::string what = std::string(devices::AdapterName(c.adapter)) + " mode " + std::to_string(c.mode);
        const machine::FarPtr save{v.DataWord(bios::kSavePointer), v.DataWord(bios::kSavePointer + 2)};
        ASSERT_NE(save.seg, 0) << what;
        const machine::FarPtr table{v.pc.mem.Word(save), v.pc.mem.Word(save + 2)};
        ASSERT_NE(table.seg, 0) << what;
        const machine::FarPtr e = table + uint16_t(c.entry * 64);
        EXPECT_EQ(v.pc.mem.Byte(e), c.columns) << what;
        EXPECT_EQ(v.pc.mem.Byte(e + 1), c.rowsMinusOne) << what;
        EXPECT_EQ(v.pc.mem.Byte(e + 2), c.charHeight) << what;
        EXPECT_EQ(v.pc.mem.Word(e + 3), c.pageSize) << what;
        v.Int10(c.mode);
        EXPECT_EQ(v.pc.mem.Byte(e), v.DataWord(bios::kColumns)) << what;
        EXPECT_EQ(v.pc.mem.Word(e + 3), v.DataWord(bios::kPageSize)) << what;
        EXPECT_EQ(v.pc.mem.Byte(e + 6), v.video.ega.Seq(devices::kSeqMapMask)) << what;
        EXPECT_EQ(v.pc.mem.Byte(e + 8), v.video.ega.Seq(devices::kSeqMemoryMode)) << what;
        for (uint8_t i = 0; i < 16; ++i) EXPECT_EQ(v.pc.mem.Byte(e + uint16_t(35 + i)), v.video.Attr(i)) << what << " palette " << int(i);
        EXPECT_EQ(v.pc.mem.Byte(e + 51), v.video.Attr(devices::kAttrMode)) << what;
        for (uint8_t i = 0; i < 9; ++i) EXPECT_EQ(v.pc.mem.Byte(e + uint16_t(55 + i)), v.video.ega.Gc(i)) << what << " GC " << int(i);
    }
    for (Adapter a : {Adapter::Mda, Adapter::Cga, Adapter::Mcga}) {
        VideoPc v(a);
        EXPECT_EQ(v.pc.mem.Dword(machine::FarPtr{bios::kSavePointer, machine::kDataSeg}), 0u) << devices::AdapterName(a);
    }
}

// Int 10h 0Ch and 0Dh check no range: an address off the screen is worked out and used.
struct OffScreenDot {
    Adapter adapter;
    uint8_t mode;
    uint16_t x, y;
    uint8_t colour;
    uint16_t offset;   // in B800h, or in the planes
    uint8_t bits;      // what the byte holds afterwards (plane 0 in the planar modes)
};

const OffScreenDot kOffScreenDots[] = {
    {Adapter::Cga, 6, 0, 200, 1, 0x1F40, 0x80},    // the even bank's unused bytes
    {Adapter::Cga, 6, 9, 201, 1, 0x3F41, 0x40},    // the odd bank's
    {Adapter::Cga, 4, 3, 203, 3, 0x3F90, 0x03},
    {Adapter::Vga, 6, 640, 0, 1, 0x0050, 0x80},    // past the right edge: the next row pair
    {Adapter::Ega, 0x0E, 0, 200, 5, 16000, 0x80},  // past the last row, in the planes
    {Adapter::Vga, 0x0D, 2, 250, 1, 10000, 0x20},
};

TEST(VideoBios, DotsOffTheScreenAreWrittenAndReadWhereTheyLand) {
    for (const OffScreenDot& c : kOffScreenDots) {
        VideoPc v(c.adapter);
        v.Int10(c.mode);
        const std::string what = std::to_string(c.mode) + " at " + std::to_string(c.x) + "," + std::to_string(c.y);
        v.Int10(uint16_t(0x0C00 | c.colour), 0, c.x, c.y);
        const bool planar = c.mode >= 0x0D;
        const uint8_t got = planar ? v.video.ega.Plane(0)[c.offset] : v.pc.mem.Byte(0xB800, c.offset);
        EXPECT_EQ(got, c.bits) << what;
        EXPECT_EQ(v.Int10(0x0D00, 0, c.x, c.y).AL(), c.colour) << what;
    }
}

// The CGA graphics modes have one page on every adapter; the others as many as fit their memory.
TEST(VideoBios, PagesOfEachMode) {
    struct Case {
        Adapter adapter;
        uint8_t mode, pages;
    };
    const Case cases[] = {{Adapter::Vga, 4, 1},    {Adapter::Vga, 5, 1},    {Adapter::Vga, 6, 1},
                          {Adapter::Ega, 6, 1},    {Adapter::Mcga, 4, 1},   {Adapter::Cga, 6, 1},
                          {Adapter::Vga, 3, 8},    {Adapter::Vga, 1, 8},    {Adapter::Cga, 3, 4},
                          {Adapter::Vga, 0x0D, 8}, {Adapter::Vga, 0x0E, 4}, {Adapter::Vga, 0x10, 2},
                          {Adapter::Vga, 0x12, 1}};
    for (const Case& c : cases) {
        VideoPc v(c.adapter);
        const std::string what = std::string(devices::AdapterName(c.adapter)) + " mode " + std::to_string(c.mode);
        v.Int10(c.mode);
        if (c.adapter == Adapter::Vga) {
            machine::Regs r;
            r.ax = 0x1B00;
            r.es = 0x2000;
            v.pc.Intr(0x10, r);
            EXPECT_EQ(v.pc.mem.Byte(0x2000, 0x29), c.pages) << what;
        }
        v.Int10(uint16_t(0x0500 | (c.pages - 1)));
        EXPECT_EQ(v.Data(bios::kActivePage), c.pages - 1) << what;
        v.Int10(0x0500);
        v.Int10(uint16_t(0x0500 | c.pages));   // one page too many is ignored
        EXPECT_EQ(v.Data(bios::kActivePage), 0) << what;
    }
}

// The 40-column modes: the data area and 0Fh say 40, pages are their size, teletype wraps at 40.
TEST(VideoBios, FortyColumnModes) {
    struct Case {
        Adapter adapter;
        uint8_t mode;
        uint16_t pageSize;
    };
    const Case cases[] = {{Adapter::Cga, 0, 0x0800}, {Adapter::Cga, 1, 0x0800}, {Adapter::Cga, 4, 0x4000},
                          {Adapter::Cga, 5, 0x4000}, {Adapter::Ega, 1, 0x0800}, {Adapter::Vga, 0, 0x0800},
                          {Adapter::Vga, 5, 0x4000}, {Adapter::Mcga, 4, 0x4000}};
    for (const Case& c : cases) {
        VideoPc v(c.adapter);
        const std::string what = std::string(devices::AdapterName(c.adapter)) + " mode " + std::to_string(c.mode);
        v.Int10(c.mode);
        EXPECT_EQ(v.DataWord(bios::kColumns), 40) << what;
        EXPECT_EQ(v.Int10(0x0F00).AH(), 40) << what;
        EXPECT_EQ(v.DataWord(bios::kPageSize), c.pageSize) << what;
        v.Int10(0x0200, 0, 0, 0x0026);   // row 0, column 38
        for (char ch : std::string("abc")) v.Int10(uint16_t(0x0E00 | uint8_t(ch)), 0x0003);
        EXPECT_EQ(v.Int10(0x0300).dx, 0x0101) << what;
        v.Int10(0x0200, 0, 0, 0x0100);
        EXPECT_EQ(v.Int10(0x0800).AL(), 'c') << what;
        v.Int10(0x0200, 0, 0, 0x0027);
        EXPECT_EQ(v.Int10(0x0800).AL(), 'b') << what;
        if (c.mode <= 1) {
            EXPECT_EQ(v.pc.mem.Byte(0xB800, 80), 'c') << what;   // row 1 starts 40 cells in
        }
    }
}

}  // namespace
