// gfxkit/gfx.h: the graphics driver: adapter detection, the two 640x200 modes, the ten-slot
// driver table, clipped figures, and screen areas saved as image and bitmap records.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "platform/machine/machine.h"

namespace gfxkit {

using machine::FarPtr;
using machine::Machine;

// The ten drawing routines of a mode, in slot order. Sources and destinations are host views of
// the caller's data; the routines address video memory and the EGA registers themselves.
struct GfxDriverTable {
    void (*span)(Machine&, uint16_t x, uint16_t y, uint16_t width, int16_t colour) = nullptr;
    void (*xorSpan)(Machine&, uint16_t x, uint16_t y, uint16_t width, int16_t colour) = nullptr;
    void (*patternSpan)(Machine&, uint16_t x, uint16_t y, uint16_t width, int16_t colour, int16_t background,
                        const uint8_t* row, uint16_t rowBytes) = nullptr;
    void (*vLine)(Machine&, uint16_t x, uint16_t y, uint16_t count, int16_t colour) = nullptr;
    void (*xorVLine)(Machine&, uint16_t x, uint16_t y, uint16_t count, int16_t colour) = nullptr;
    void (*pixel)(Machine&, uint16_t x, uint16_t y, int16_t colour) = nullptr;
    void (*getImage)(Machine&, uint16_t x, uint16_t y, uint16_t bytesPerRow, uint16_t rows, uint8_t* dest) = nullptr;
    void (*putImage)(Machine&, uint16_t x, uint16_t y, uint16_t bytesPerRow, uint16_t rows,
                     const uint8_t* src) = nullptr;
    void (*glyph)(Machine&, uint16_t x, uint16_t y, uint16_t bytesPerRow, uint16_t rows, const uint8_t* bits,
                  int16_t colour) = nullptr;
    void (*maskedPut)(Machine&, uint16_t x, uint16_t y, uint16_t bytes, uint16_t bytesPerRow, uint8_t first,
                      uint8_t last, const uint8_t* src) = nullptr;
};

// The driver's module state, one per program.
struct GfxState {
    uint16_t adapterClass = 0;   // 0 none or monochrome, 2 CGA or MCGA, 3 EGA, 4 VGA
    uint8_t biosMode = 0;
    uint8_t planes = 0;
    uint16_t maxX = 0, maxY = 0;
    uint16_t xAspect = 0, yAspect = 0;
    uint16_t bytesPerRow = 0;
    uint8_t pixelsPerByte = 0;
    int16_t clipX1 = 0, clipY1 = 0, clipX2 = 0, clipY2 = 0;
    GfxDriverTable driverTable;
    uint16_t videoSegment = 0;
    uint8_t savedBiosMode = 0;
};

constexpr uint16_t kAdapterNone = 0, kAdapterCga = 2, kAdapterEga = 3, kAdapterVga = 4;
constexpr uint16_t kScreenWidth = 640, kScreenHeight = 200, kRowBytes = 80;

// A saved screen area, put back where it was taken.
struct ImageRecord {
    uint16_t x = 0, y = 0;
    uint16_t bytesPerRow = 0;
    uint16_t rows = 0;
    uint16_t size = 0;   // bytesPerRow x rows x planes, kept in 16 bits
    FarPtr data;
};

// A picture that can be put at any pixel column.
struct BitmapRecord {
    uint16_t rows = 0;
    uint16_t width = 0;
    uint8_t shift = 0;
    uint16_t bytesPerRow = 0;
    FarPtr data;
};

// A fill pattern as stored: bytes per pattern row (n), pattern rows (r), then r rows of n bytes.
// The pattern's rows follow the screen's (row y takes pattern row y mod r).
struct FillPattern {
    std::span<const uint8_t> bytes;
    bool Valid() const {
        return bytes.size() >= 2 && bytes[0] != 0 && bytes[1] != 0 && bytes.size() >= 2u + size_t(bytes[0]) * bytes[1];
    }
    uint8_t RowBytes() const { return bytes[0]; }
    const uint8_t* Row(uint32_t y) const { return &bytes[2 + (y % bytes[1]) * bytes[0]]; }
};

// The toolkit's 50 % checkerboard.
constexpr std::array<uint8_t, 6> kCheckerboardBytes = {2, 2, 0xAA, 0xAA, 0x55, 0x55};
constexpr FillPattern kCheckerboard{kCheckerboardBytes};

// Put modes of GfxPutBitmap.
enum GfxPutMode : uint8_t { kPutCopy = 0, kPutAnd = 1, kPutOr = 2, kPutXor = 3, kPutInvert = 4 };

GfxState& Gfx(Machine& pc);

void GfxDetectAdapter(Machine& pc);
bool GfxInit(Machine& pc, uint8_t mode);
void GfxSetupMode(Machine& pc, uint8_t mode);
void GfxSetBiosMode(Machine& pc, uint8_t mode);
void GfxRestoreMode(Machine& pc);

void GfxHLine(Machine& pc, uint16_t y, uint16_t x1, uint16_t x2, int16_t colour);
void GfxVLine(Machine& pc, uint16_t x, uint16_t y1, uint16_t y2, int16_t colour);
void GfxFillBox(Machine& pc, uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2, int16_t colour);
void GfxPatternBox(Machine& pc, uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2, int16_t colour,
                   int16_t background, const FillPattern& pattern);
void GfxBox(Machine& pc, uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2, int16_t colour);
void GfxEllipse(Machine& pc, uint16_t xc, uint16_t yc, uint16_t rx, uint16_t ry, int16_t colour);
void GfxCircle(Machine& pc, uint16_t xc, uint16_t yc, uint16_t r, int16_t colour);
void GfxLine(Machine& pc, uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2, int16_t colour);

void GfxGetImage(Machine& pc, uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2, ImageRecord& image);
void GfxPutImage(Machine& pc, ImageRecord& image);
void GfxGetBitmap(Machine& pc, uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2, BitmapRecord& bitmap);
void GfxPutBitmap(Machine& pc, uint16_t x, uint16_t y, uint8_t mode, BitmapRecord& bitmap);
void GfxFreeBitmap(Machine& pc, BitmapRecord& bitmap);

uint16_t GfxMin(uint16_t a, uint16_t b);
uint16_t GfxMax(uint16_t a, uint16_t b);

// The true size of an image's data (its 16-bit size field may have wrapped).
uint32_t GfxImageBytes(Machine& pc, const ImageRecord& image);
uint32_t GfxBitmapBytes(Machine& pc, const BitmapRecord& bitmap);

// The EGA write-mode switches (graphics controller register 5), and the edge masks.
void GfxEgaWriteMode0(Machine& pc);
void GfxEgaWriteMode2(Machine& pc);
uint8_t GfxFirstMask(uint16_t x);
uint8_t GfxLastMask(uint16_t lastPixel);

// Byte-array helpers of GfxPutBitmap.
void GfxShiftRight(uint8_t* data, uint16_t bytesPerRow, uint16_t rowCount, uint8_t n);
void GfxShiftLeft(uint8_t* data, uint16_t bytesPerRow, uint16_t rowCount, uint8_t n);
void GfxAndBytes(uint8_t* dest, const uint8_t* src, uint16_t count);
void GfxOrBytes(uint8_t* dest, const uint8_t* src, uint16_t count);
void GfxXorBytes(uint8_t* dest, const uint8_t* src, uint16_t count);

// The mode-6 routines: CGA memory at B800h, one bit a pixel.
void GfxCgaSpan(Machine& pc, uint16_t x, uint16_t y, uint16_t width, int16_t colour);
void GfxCgaXorSpan(Machine& pc, uint16_t x, uint16_t y, uint16_t width, int16_t colour);
void GfxCgaPatternSpan(Machine& pc, uint16_t x, uint16_t y, uint16_t width, int16_t colour, int16_t background,
                       const uint8_t* row, uint16_t n);
void GfxCgaVLine(Machine& pc, uint16_t x, uint16_t y, uint16_t count, int16_t colour);
void GfxCgaXorVLine(Machine& pc, uint16_t x, uint16_t y, uint16_t count, int16_t colour);
void GfxCgaPixel(Machine& pc, uint16_t x, uint16_t y, int16_t colour);
void GfxCgaGetImage(Machine& pc, uint16_t x, uint16_t y, uint16_t bytesPerRow, uint16_t rows, uint8_t* dest);
void GfxCgaPutImage(Machine& pc, uint16_t x, uint16_t y, uint16_t bytesPerRow, uint16_t rows, const uint8_t* src);
void GfxCgaGlyph(Machine& pc, uint16_t x, uint16_t y, uint16_t bytesPerRow, uint16_t rows, const uint8_t* bits,
                 int16_t colour);
void GfxCgaMaskedPut(Machine& pc, uint16_t x, uint16_t y, uint16_t bytes, uint16_t bytesPerRow, uint8_t first,
                     uint8_t last, const uint8_t* src);

// The mode-0Eh routines: the EGA's planes at A000h through its registers. Colour writes expect
// write mode 2, and the XOR function for inverting, both set by the core; one span and one
// vertical-line routine serve both the plain and the XOR slots.
void GfxEgaSpan(Machine& pc, uint16_t x, uint16_t y, uint16_t width, int16_t colour);
void GfxEgaPatternSpan(Machine& pc, uint16_t x, uint16_t y, uint16_t width, int16_t colour, int16_t background,
                       const uint8_t* row, uint16_t n);
void GfxEgaVLine(Machine& pc, uint16_t x, uint16_t y, uint16_t count, int16_t colour);
void GfxEgaPixel(Machine& pc, uint16_t x, uint16_t y, int16_t colour);
void GfxEgaGetImage(Machine& pc, uint16_t x, uint16_t y, uint16_t bytesPerRow, uint16_t rows, uint8_t* dest);
void GfxEgaPutImage(Machine& pc, uint16_t x, uint16_t y, uint16_t bytesPerRow, uint16_t rows, const uint8_t* src);
void GfxEgaGlyph(Machine& pc, uint16_t x, uint16_t y, uint16_t bytesPerRow, uint16_t rows, const uint8_t* bits,
                 int16_t colour);
void GfxEgaMaskedPut(Machine& pc, uint16_t x, uint16_t y, uint16_t bytes, uint16_t bytesPerRow, uint8_t first,
                     uint8_t last, const uint8_t* src);

// The routine sets of the two modes; GfxSetupMode fills the table with one of them.
GfxDriverTable GfxCgaTable();
GfxDriverTable GfxEgaTable();

// Start of pixel row y in mode 6: the two interleaved banks.
uint16_t GfxCgaRowOffset(uint16_t y);

}  // namespace gfxkit
