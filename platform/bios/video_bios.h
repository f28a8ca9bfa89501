// platform/bios/video_bios.h: the pieces of the video BIOS, shared by its source files.
#pragma once

#include <array>
#include <cstdint>

#include "platform/bios/video.h"
#include "platform/devices/video.h"
#include "platform/machine/machine.h"

namespace bios {

// What the BIOS's mode table says about one mode on the fitted adapter.
struct ModeInfo {
    uint8_t mode = 0;
    devices::Layout layout = devices::Layout::Text;
    uint8_t columns = 80;      // text columns, or character columns in graphics
    uint16_t width = 640;      // pixels across (graphics)
    uint16_t scanLines = 200;
    uint8_t charHeight = 8;
    uint8_t cellWidth = 8;
    uint16_t segment = 0xB800;
    uint16_t pageSize = 0x1000;
    uint8_t pages = 1;
    uint8_t cgaMode = 0x29;    // the 3D8h value
    uint8_t colours = 16;
    bool monochrome = false;
};

// False when the adapter has no such mode; the BIOS then ignores the mode set.
bool FindMode(devices::Adapter adapter, uint8_t mode, ModeInfo& out);

// The register values the EGA and VGA BIOS load for a mode: its mode set programs them, and its
// video parameter table lists them.
struct SequencerValues {
    uint8_t clocking = 0, mapMask = 0, memoryMode = 0;
};
std::array<uint8_t, 16> PaletteFor(devices::Adapter a, const ModeInfo& m);
std::array<uint8_t, 9> GraphicsControllerFor(const ModeInfo& m);
SequencerValues SequencerFor(const ModeInfo& m);
uint8_t MiscOutputFor(const ModeInfo& m);
uint8_t AttrModeFor(const ModeInfo& m);

// The EGA and VGA BIOS's tables in the video ROM: the video parameter table, and the save pointer
// table that 40:A8h leads to (video_tables.cpp).
void WriteVideoTables(machine::Machine& pc, devices::Adapter a);

// The int 10h services; the BIOS keeps its own state in the data area and in the adapter.
struct VideoBios {
    VideoBios(machine::Machine& pc, devices::Video& video) : pc_(pc), video_(video) {}
    void Service(machine::Regs& r);
    void SetMode(uint8_t modeByte);
    void WriteRomFonts();

    // modes and cursor (video_modes.cpp)
    void ProgramAdapter(const ModeInfo& m);
    void ProgramEgaRegisters(const ModeInfo& m);
    void LoadPalette(const ModeInfo& m);
    void ClearScreen(const ModeInfo& m);
    void SetCursorType(uint16_t cx);
    void SetCursorPosition(uint8_t page, uint8_t row, uint8_t col);
    void SyncCursorAddress();
    void SetActivePage(uint8_t page);
    void CharacterGenerator(machine::Regs& r);
    void SetCharHeight(int height);
    void FontInfo(machine::Regs& r);
    void FillDataArea(const ModeInfo& m, uint8_t modeByte);

    // text and graphics output (video_text.cpp)
    void Scroll(machine::Regs& r, bool up);
    void ReadCell(machine::Regs& r);
    void WriteCells(machine::Regs& r, bool withAttribute);
    void Teletype(uint8_t ch, uint8_t page, uint8_t colour);
    void WriteString(machine::Regs& r);
    uint32_t DotAddress(const ModeInfo& m, uint16_t x, uint16_t y, int& shift) const;
    void WritePixel(machine::Regs& r);
    void ReadPixel(machine::Regs& r);
    void Beep();

    // palette and queries (video_services.cpp)
    void CgaPalette(machine::Regs& r);
    void PaletteRegisters(machine::Regs& r);
    void DacRegisters(machine::Regs& r);
    void Alternate(machine::Regs& r);
    void DisplayCombination(machine::Regs& r);
    void StateInformation(machine::Regs& r);
    void StorePalette(uint8_t index, uint8_t value);

    // ---- helpers the files share ----
    bool Current(ModeInfo& m) const;
    uint8_t Rows() const;
    uint8_t Cols() const;
    uint8_t Page() const;
    uint8_t CursorRow(uint8_t page) const;
    uint8_t CursorCol(uint8_t page) const;
    uint32_t PageBase(const ModeInfo& m, uint8_t page) const;
    void PutGlyph(const ModeInfo& m, int col, int row, uint8_t ch, uint8_t colour);
    void FillCellRect(const ModeInfo& m, int top, int left, int bottom, int right, uint8_t colour);
    void CopyCellRow(const ModeInfo& m, int fromRow, int toRow, int left, int right);
    uint8_t MatchGlyph(const ModeInfo& m, int col, int row);
    const uint8_t* Glyph(const ModeInfo& m, uint8_t ch, uint8_t* buffer);

    machine::Machine& pc_;
    devices::Video& video_;
};

// Font tables in the video BIOS ROM: where the EGA/VGA BIOS keeps its character sets.
constexpr uint16_t kVideoRomSeg = 0xC000;
constexpr uint16_t kFont8x8Off = 0x1000, kFont8x14Off = 0x1800, kFont8x16Off = 0x2600, kStaticTableOff = 0x0F00;
constexpr uint16_t kSavePointerOff = 0x0080, kParameterTableOff = 0x0100;

}  // namespace bios
