// gfxkit/gfx_cga.cpp: the mode-6 routines: 640x200 in two colours, CGA memory at B800h.
//
// Every routine leaves rows past 199 and bytes past the 80th of a row alone: the figures that are
// not clipped (lines, ellipses, text, bitmaps) must not write into other rows or past the table.
#include <algorithm>
#include <array>
#include <vector>

#include "gfxkit/gfx.h"

namespace gfxkit {

namespace {

constexpr uint16_t kCgaSeg = 0xB800;

constexpr std::array<uint16_t, kScreenHeight> MakeRowTable() {
    std::array<uint16_t, kScreenHeight> rows{};
    for (uint16_t y = 0; y < kScreenHeight; ++y) rows[y] = uint16_t((y / 2) * kRowBytes + (y % 2) * 0x2000);
    return rows;
}

constexpr std::array<uint16_t, kScreenHeight> kRowTable = MakeRowTable();

uint8_t Fill(int16_t colour) { return (colour & 1) ? 0xFF : 0x00; }

uint32_t Addr(uint16_t y, uint16_t col) { return machine::Memory::Lin(kCgaSeg, uint16_t(kRowTable[y] + col)); }

// A "set" of the bits under m to the fill; an "invert" XORs them with it.
void Set(Machine& pc, uint16_t y, uint16_t col, uint8_t m, uint8_t fill) {
    if (y >= kScreenHeight || col >= kRowBytes) return;
    const uint32_t a = Addr(y, col);
    pc.mem.Write8(a, uint8_t((pc.mem.Read8(a) & ~m) | (fill & m)));
}

void Invert(Machine& pc, uint16_t y, uint16_t col, uint8_t m, uint8_t fill) {
    if (y >= kScreenHeight || col >= kRowBytes) return;
    const uint32_t a = Addr(y, col);
    pc.mem.Write8(a, uint8_t(pc.mem.Read8(a) ^ (fill & m)));
}

using ByteOp = void (*)(Machine&, uint16_t, uint16_t, uint8_t, uint8_t);

// A run of pixels, edge bytes under their masks and inner bytes whole.
void Run(Machine& pc, uint16_t x, uint16_t y, uint16_t width, uint8_t fill, ByteOp op) {
    if (width == 0) return;
    const uint32_t last = uint32_t(x) + width - 1;
    const uint16_t c1 = x / 8, c2 = uint16_t(std::min<uint32_t>(last / 8, 0xFFFF));
    const uint8_t m1 = GfxFirstMask(x), m2 = GfxLastMask(uint16_t(last));
    if (c1 == c2) return op(pc, y, c1, uint8_t(m1 & m2), fill);
    op(pc, y, c1, m1, fill);
    for (uint32_t c = c1 + 1u; c < c2 && c < kRowBytes; ++c) op(pc, y, uint16_t(c), 0xFF, fill);
    op(pc, y, c2, m2, fill);
}

void VRun(Machine& pc, uint16_t x, uint16_t y, uint16_t count, int16_t colour, ByteOp op) {
    const uint8_t bit = uint8_t(0x80 >> (x % 8));
    for (uint32_t r = y; r < uint32_t(y) + count && r < kScreenHeight; ++r) op(pc, uint16_t(r), x / 8, bit, Fill(colour));
}

// Bytes of a row from column col that lie on the screen.
uint16_t OnRow(uint16_t col, uint16_t bytes) { return col >= kRowBytes ? 0 : std::min<uint16_t>(bytes, uint16_t(kRowBytes - col)); }

}  // namespace

void GfxCgaSpan(Machine& pc, uint16_t x, uint16_t y, uint16_t width, int16_t colour) {
    Run(pc, x, y, width, Fill(colour), Set);
}

void GfxCgaXorSpan(Machine& pc, uint16_t x, uint16_t y, uint16_t width, int16_t colour) {
    Run(pc, x, y, width, Fill(colour), Invert);
}

void GfxCgaPatternSpan(Machine& pc, uint16_t x, uint16_t y, uint16_t width, int16_t colour, int16_t background,
                       const uint8_t* row, uint16_t n) {
    if (background != -1) GfxCgaSpan(pc, x, y, width, background);
    if (width == 0 || n == 0) return;
    const uint32_t last = uint32_t(x) + width - 1;
    const uint16_t c1 = x / 8, c2 = uint16_t(last / 8);
    uint16_t k = uint16_t(x % n);   // the pattern's phase follows the pixel column
    for (uint32_t c = c1; c <= c2; ++c, k = uint16_t((k + 1) % n)) {
        uint8_t edge = 0xFF;
        if (c == c1) edge &= GfxFirstMask(x);
        if (c == c2) edge &= GfxLastMask(uint16_t(last));
        Set(pc, y, uint16_t(c), uint8_t(row[k] & edge), Fill(colour));
    }
}

void GfxCgaVLine(Machine& pc, uint16_t x, uint16_t y, uint16_t count, int16_t colour) { VRun(pc, x, y, count, colour, Set); }

void GfxCgaXorVLine(Machine& pc, uint16_t x, uint16_t y, uint16_t count, int16_t colour) {
    VRun(pc, x, y, count, colour, Invert);
}

void GfxCgaPixel(Machine& pc, uint16_t x, uint16_t y, int16_t colour) {
    if (x >= kScreenWidth) return;
    const uint8_t bit = uint8_t(0x80 >> (x % 8));
    (colour < 0 ? Invert : Set)(pc, y, x / 8, bit, Fill(colour));
}

void GfxCgaGetImage(Machine& pc, uint16_t x, uint16_t y, uint16_t bytesPerRow, uint16_t rows, uint8_t* dest) {
    const uint16_t n = OnRow(x / 8, bytesPerRow);
    for (uint32_t r = 0; r < rows; ++r, dest += bytesPerRow) {
        std::fill(dest, dest + bytesPerRow, 0);
        if (y + r < kScreenHeight) pc.mem.ReadBlock(Addr(uint16_t(y + r), x / 8), std::span(dest, n));
    }
}

void GfxCgaPutImage(Machine& pc, uint16_t x, uint16_t y, uint16_t bytesPerRow, uint16_t rows, const uint8_t* src) {
    const uint16_t n = OnRow(x / 8, bytesPerRow);
    for (uint32_t r = 0; r < rows && y + r < kScreenHeight; ++r, src += bytesPerRow)
        pc.mem.WriteBlock(Addr(uint16_t(y + r), x / 8), std::span(src, n));
}

void GfxCgaGlyph(Machine& pc, uint16_t x, uint16_t y, uint16_t bytesPerRow, uint16_t rows, const uint8_t* bits,
                 int16_t colour) {
    const uint8_t s = x % 8, fill = Fill(colour);
    for (uint32_t r = 0; r < rows; ++r) {
        uint8_t prev = 0;
        const uint16_t yy = uint16_t(y + r);
        for (uint16_t i = 0; i < bytesPerRow; ++i) {
            const uint8_t b = bits[r * bytesPerRow + i];
            Set(pc, yy, uint16_t(x / 8 + i), s ? uint8_t(prev << (8 - s) | b >> s) : b, fill);
            prev = b;
        }
        if (s) Set(pc, yy, uint16_t(x / 8 + bytesPerRow), uint8_t(prev << (8 - s)), fill);
    }
}

void GfxCgaMaskedPut(Machine& pc, uint16_t x, uint16_t y, uint16_t bytes, uint16_t, uint8_t first, uint8_t last,
                     const uint8_t* src) {
    if (bytes == 0) return;
    pc.Cli();
    const uint16_t c = x / 8;
    if (bytes == 1) {
        const uint8_t m = first & last;
        Set(pc, y, c, m, src[0]);
    } else {
        Set(pc, y, c, first, src[0]);
        for (uint16_t i = 1; i + 1u < bytes; ++i) Set(pc, y, uint16_t(c + i), 0xFF, src[i]);
        Set(pc, y, uint16_t(c + bytes - 1), last, src[bytes - 1]);
    }
    pc.Sti();
}

uint16_t GfxCgaRowOffset(uint16_t y) { return y < kScreenHeight ? kRowTable[y] : 0; }

GfxDriverTable GfxCgaTable() {
    return GfxDriverTable{GfxCgaSpan,  GfxCgaXorSpan,  GfxCgaPatternSpan, GfxCgaVLine, GfxCgaXorVLine,
                          GfxCgaPixel, GfxCgaGetImage, GfxCgaPutImage,    GfxCgaGlyph, GfxCgaMaskedPut};
}

}  // namespace gfxkit
