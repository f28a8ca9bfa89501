// gfxkit/gfx_ega.cpp: the mode-0Eh routines: 640x200 in sixteen colours, four planes at A000h.
//
// Colour writes go through write mode 2 (set by the core): the bit mask picks the pixels, a read
// loads the latches, and the written colour's bit k goes to plane k. Each routine puts the bit
// mask, map mask and read map back to their defaults when it is done, and, like the mode-6 set,
// leaves rows past 199 and bytes past the 80th of a row alone.
#include <algorithm>

#include "gfxkit/gfx.h"

namespace gfxkit {

namespace {

// EGA drawing primitives that clip to the screen themselves and are gathered into one driver table
// at the end. Spans, patterns, vertical lines, pixels and glyphs all go through ColourByte, which
// needs write mode 2; the image put and the masked put send one plane at a time through the map
// mask and need write mode 0. None of these selects its mode, so it must be set before the call.
// The state they share is the card's registers, and Defaults puts back all of those they change
// except the write mode.
constexpr uint16_t kEgaSeg = 0xA000;
constexpr uint16_t kGcIndex = 0x3CE, kSeqIndex = 0x3C4;
constexpr uint8_t kGcReadMap = 4, kGcMode = 5, kGcBitMask = 8;
constexpr uint8_t kSeqMapMask = 2;

// The word write puts the register number in the index port and the value in the data port just
// above it: register 8 with FFh goes out as FF08h.
void Gc(Machine& pc, uint8_t reg, uint8_t value) { pc.Out16(kGcIndex, uint16_t(reg | value << 8)); }
void Seq(Machine& pc, uint8_t reg, uint8_t value) { pc.Out16(kSeqIndex, uint16_t(reg | value << 8)); }

bool OnScreen(uint16_t y, uint16_t col) { return y < kScreenHeight && col < kRowBytes; }
// Callers check the row first: the largest offset on screen is 199 * 80 + 79 = 15999, well inside
// 16 bits.
uint32_t Addr(uint16_t y, uint16_t col) { return machine::Memory::Lin(kEgaSeg, uint16_t(y * kRowBytes + col)); }

void Defaults(Machine& pc) {
    Gc(pc, kGcBitMask, 0xFF);
    Seq(pc, kSeqMapMask, 0x0F);
    Gc(pc, kGcReadMap, 0);
}

// One colour write: bit mask, a read for the latches, the colour.
void ColourByte(Machine& pc, uint16_t y, uint16_t col, uint8_t mask, int16_t colour) {
    if (!OnScreen(y, col)) return;
    Gc(pc, kGcBitMask, mask);
    const uint32_t a = Addr(y, col);
    // The value is thrown away; without the read, pixels outside the mask would be rewritten from
    // whatever the latches last held.
    pc.mem.Read8(a);
    pc.mem.Write8(a, uint8_t(colour & 0x0F));
}

uint16_t OnRow(uint16_t col, uint16_t bytes) {
    // At column 78 a request for 5 bytes gives 2. The test for column 80 and beyond comes first
    // because the subtraction would go negative there.
    return col >= kRowBytes ? 0 : std::min<uint16_t>(bytes, uint16_t(kRowBytes - col));
}

// Write mode 0: the bit mask keeps the latched bits, so each edge byte is read before it is written.
void MaskedByte(Machine& pc, uint16_t y, uint16_t col, uint8_t mask, uint8_t value, bool latch) {
    if (!OnScreen(y, col)) return;
    Gc(pc, kGcBitMask, mask);
    const uint32_t a = Addr(y, col);
    // Skipping the read is sound only with mask FFh, where no latched bit reaches the screen.
    if (latch) pc.mem.Read8(a);
    pc.mem.Write8(a, value);
}

}  // namespace

void GfxEgaSpan(Machine& pc, uint16_t x, uint16_t y, uint16_t width, int16_t colour) {
    if (width == 0) return;
    // Worked in 32 bits so that x + width cannot wrap; the zero width is turned away first because
    // it has no last pixel.
    const uint32_t last = uint32_t(x) + width - 1;
    const uint16_t c1 = x / 8, c2 = uint16_t(std::min<uint32_t>(last / 8, 0xFFFF));
    const uint8_t m1 = GfxFirstMask(x), m2 = GfxLastMask(uint16_t(last));
    pc.Cli();
    if (c1 == c2) {
        // Both ends fall in one byte, so only pixels in both masks may change: x = 3, width = 4
        // covers pixels 3 to 6 of byte 0.
        ColourByte(pc, y, c1, uint8_t(m1 & m2), colour);
    } else {
        ColourByte(pc, y, c1, m1, colour);
        for (uint32_t c = c1 + 1u; c < c2 && c < kRowBytes; ++c) ColourByte(pc, y, uint16_t(c), 0xFF, colour);
        ColourByte(pc, y, c2, m2, colour);
    }
    Defaults(pc);
    pc.Sti();
}

void GfxEgaPatternSpan(Machine& pc, uint16_t x, uint16_t y, uint16_t width, int16_t colour, int16_t background,
                       const uint8_t* row, uint16_t n) {
    // A background of -1 leaves the pixels between the pattern's set bits as they were; any other
    // value is laid down first as a solid span.
    if (background != -1) GfxEgaSpan(pc, x, y, width, background);
    if (width == 0 || n == 0) return;
    const uint32_t last = uint32_t(x) + width - 1;
    const uint16_t c1 = x / 8, c2 = uint16_t(last / 8);
    uint16_t k = uint16_t(x % n);
    pc.Cli();
    for (uint32_t c = c1; c <= c2; ++c, k = uint16_t((k + 1) % n)) {
        uint8_t edge = 0xFF;
        if (c == c1) edge &= GfxFirstMask(x);
        if (c == c2) edge &= GfxLastMask(uint16_t(last));
        ColourByte(pc, y, uint16_t(c), uint8_t(row[k] & edge), colour);
    }
    Defaults(pc);
    pc.Sti();
}

void GfxEgaVLine(Machine& pc, uint16_t x, uint16_t y, uint16_t count, int16_t colour) {
    const uint8_t bit = uint8_t(0x80 >> (x % 8));
    // The 32-bit sum keeps a long line from wrapping back to the top rows.
    for (uint32_t r = y; r < uint32_t(y) + count && r < kScreenHeight; ++r) ColourByte(pc, uint16_t(r), x / 8, bit, colour);
    Defaults(pc);
}

void GfxEgaPixel(Machine& pc, uint16_t x, uint16_t y, int16_t colour) {
    if (x >= kScreenWidth) return;
    ColourByte(pc, y, x / 8, uint8_t(0x80 >> (x % 8)), colour);
    Defaults(pc);
}

void GfxEgaGetImage(Machine& pc, uint16_t x, uint16_t y, uint16_t bytesPerRow, uint16_t rows, uint8_t* dest) {
    const uint16_t n = OnRow(x / 8, bytesPerRow);
    for (uint32_t r = 0; r < rows; ++r) {
        // The buffer holds four plane strips of bytesPerRow for each row. The pointer moves in the
        // loop header, so a strip off the screen is still passed over, left zeroed.
        for (uint8_t plane = 0; plane < 4; ++plane, dest += bytesPerRow) {
            std::fill(dest, dest + bytesPerRow, 0);
            if (y + r >= kScreenHeight) continue;
            Gc(pc, kGcReadMap, plane);
            pc.mem.ReadBlock(Addr(uint16_t(y + r), x / 8), std::span(dest, n));
        }
    }
    // Colour writes after this call need mode 2 selected again.
    GfxEgaWriteMode0(pc);
    Defaults(pc);
}

void GfxEgaPutImage(Machine& pc, uint16_t x, uint16_t y, uint16_t bytesPerRow, uint16_t rows, const uint8_t* src) {
    // Only the copied length is clipped; the source still advances by the full bytesPerRow. The
    // low three bits of x are dropped, so the image lands on a byte boundary.
    const uint16_t n = OnRow(x / 8, bytesPerRow);
    Gc(pc, kGcBitMask, 0xFF);
    for (uint32_t r = 0; r < rows && y + r < kScreenHeight; ++r) {
        for (uint8_t plane = 0; plane < 4; ++plane, src += bytesPerRow) {
            pc.Cli();
            Seq(pc, kSeqMapMask, uint8_t(1 << plane));
            pc.mem.WriteBlock(Addr(uint16_t(y + r), x / 8), std::span(src, n));
            pc.Sti();
        }
    }
    Defaults(pc);
}

void GfxEgaGlyph(Machine& pc, uint16_t x, uint16_t y, uint16_t bytesPerRow, uint16_t rows, const uint8_t* bits,
                 int16_t colour) {
    const uint8_t s = x % 8;
    for (uint32_t r = 0; r < rows; ++r) {
        uint8_t prev = 0;
        const uint16_t yy = uint16_t(y + r);
        for (uint16_t i = 0; i < bytesPerRow; ++i) {
            const uint8_t b = bits[r * bytesPerRow + i];
            pc.Cli();
            // The glyph bits themselves serve as the bit mask, so clear bits leave the screen
            // untouched. With s = 3, a lone byte 81h gives 10h here and 20h in the extra column
            // written after the loop.
            ColourByte(pc, yy, uint16_t(x / 8 + i), s ? uint8_t(prev << (8 - s) | b >> s) : b, colour);
            pc.Sti();
            prev = b;
        }
        if (s) ColourByte(pc, yy, uint16_t(x / 8 + bytesPerRow), uint8_t(prev << (8 - s)), colour);
    }
    Defaults(pc);
}

void GfxEgaMaskedPut(Machine& pc, uint16_t x, uint16_t y, uint16_t bytes, uint16_t bytesPerRow, uint8_t first,
                     uint8_t last, const uint8_t* src) {
    if (bytes == 0) return;
    const uint16_t c = x / 8;
    for (uint8_t plane = 0; plane < 4; ++plane, src += bytesPerRow) {
        Seq(pc, kSeqMapMask, uint8_t(1 << plane));
        if (bytes == 1) {
            // A single byte is both edges at once, so the two masks are combined.
            MaskedByte(pc, y, c, uint8_t(first & last), src[0], true);
            continue;
        }
        MaskedByte(pc, y, c, first, src[0], true);
        // With bytes = 4 this covers bytes 1 and 2; with 2 it does not run, and the edges do all
        // the work.
        for (uint16_t i = 1; i + 1u < bytes; ++i) MaskedByte(pc, y, uint16_t(c + i), 0xFF, src[i], false);
        MaskedByte(pc, y, uint16_t(c + bytes - 1), last, src[bytes - 1], true);
    }
    Defaults(pc);
}

// The whole mode register is written, which also selects read mode 0, the mode in which the read
// map picks the plane that GfxEgaGetImage reads.
void GfxEgaWriteMode0(Machine& pc) { Gc(pc, kGcMode, 0); }
void GfxEgaWriteMode2(Machine& pc) { Gc(pc, kGcMode, 2); }

GfxDriverTable GfxEgaTable() {
    // The entries are matched by position, so their order must follow the fields of
    // GfxDriverTable; the span and the vertical line each fill two slots.
    return GfxDriverTable{GfxEgaSpan,  GfxEgaSpan,     GfxEgaPatternSpan, GfxEgaVLine, GfxEgaVLine,
                          GfxEgaPixel, GfxEgaGetImage, GfxEgaPutImage,    GfxEgaGlyph, GfxEgaMaskedPut};
}

}  // namespace gfxkit
