// gfxkit/gfx_core.cpp: the driver core: detection, mode set-up, clipped figures, lines, ellipses,
// and the image and bitmap records.
#include <algorithm>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "gfxkit/gfx.h"
#include "platform/runtime/heap.h"

namespace gfxkit {

namespace {

using machine::Regs;

constexpr uint16_t kGcIndex = 0x3CE;
constexpr uint8_t kGcFunction = 3, kFunctionXor = 0x18;

// Around every drawing through slots 0-5: write mode 2 in mode 0Eh, and the XOR function for a
// negative colour; both are put back afterwards.
void BeginColour(Machine& pc, int16_t colour) {
    if (Gfx(pc).planes != 4) return;
    GfxEgaWriteMode2(pc);
    if (colour < 0) pc.Out16(kGcIndex, uint16_t(kGcFunction | kFunctionXor << 8));
}

void EndColour(Machine& pc) {
    if (Gfx(pc).planes != 4) return;
    GfxEgaWriteMode0(pc);
    pc.Out16(kGcIndex, kGcFunction);
}

// Clamps [a, b] to [lo, hi]; false when it lies wholly outside (or is reversed).
bool ClipRange(uint16_t& a, uint16_t& b, int16_t lo, int16_t hi) {
    if (a > b || int32_t(a) > hi || int32_t(b) < lo) return false;
    a = uint16_t(std::max<int32_t>(a, lo));
    b = uint16_t(std::min<int32_t>(b, hi));
    return true;
}

bool ClipBox(Machine& pc, uint16_t& x1, uint16_t& y1, uint16_t& x2, uint16_t& y2) {
    const GfxState& g = Gfx(pc);
    return ClipRange(x1, x2, g.clipX1, g.clipX2) && ClipRange(y1, y2, g.clipY1, g.clipY2);
}

void Plot(Machine& pc, int64_t x, int64_t y, int16_t colour) {
    Gfx(pc).driverTable.pixel(pc, uint16_t(x), uint16_t(y), colour);
}

void Bresenham(Machine& pc, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int16_t colour) {
    const int32_t dx = x2 - x1, dy = y2 - y1, adx = std::abs(dx), step = dx < 0 ? -1 : 1;
    int32_t x = x1, y = y1;
    Plot(pc, x, y, colour);
    if (dy < adx) {
        int32_t e = 2 * dy - adx;
        for (int32_t i = 0; i < adx; ++i) {
            const bool carry = e >= 0;
            if (carry) ++y;
            x += step;
            Plot(pc, x, y, colour);
            e += 2 * dy - (carry ? 2 * adx : 0);
        }
        return;
    }
    int32_t e = 2 * adx - dy;
    for (int32_t i = 0; i < dy; ++i) {
        const bool carry = e >= 0;
        if (carry) x += step;
        ++y;
        Plot(pc, x, y, colour);
        e += 2 * adx - (carry ? 2 * dy : 0);
    }
}

void Plot4(Machine& pc, int64_t xc, int64_t yc, int64_t x, int64_t y, int16_t colour) {
    Plot(pc, xc + x, yc - y, colour);
    Plot(pc, xc - x, yc - y, colour);
    Plot(pc, xc - x, yc + y, colour);
    Plot(pc, xc + x, yc + y, colour);
}

void EllipsePoints(Machine& pc, int64_t xc, int64_t yc, int64_t rx, int64_t ry, int16_t colour) {
    const int64_t a2 = rx * rx, b2 = ry * ry;
    int64_t x = rx, y = 0, px = 2 * b2 * rx, py = 0, d = a2 - rx * b2 + b2 / 4;
    while (px > py) {
        Plot4(pc, xc, yc, x, y, colour);
        ++y;
        py += 2 * a2;
        if (d < 0) {
            d += py + a2;
        } else {
            --x;
            px -= 2 * b2;
            d += py + a2 - px;
        }
    }
    d += (3 * (b2 - a2)) / 2 - (px + py) / 2;
    while (x >= 0) {
        Plot4(pc, xc, yc, x, y, colour);
        --x;
        px -= 2 * b2;
        if (d > 0) {
            d += b2 - px;
        } else {
            ++y;
            py += 2 * a2;
            d += py + b2 - px;
        }
    }
}


uint16_t EdgeBytes(uint16_t x, uint16_t width) { return uint16_t((x + width - 1) / 8 - x / 8 + 1); }

void ShiftTo(Machine& pc, BitmapRecord& b, uint8_t target) {
    if (b.shift == target) return;
    uint8_t* data = rt::HeapView(pc, b.data, GfxBitmapBytes(pc, b)).data();
    const uint16_t planeRows = uint16_t(b.rows * Gfx(pc).planes);
    if (target > b.shift) GfxShiftRight(data, b.bytesPerRow, planeRows, uint8_t(target - b.shift));
    else GfxShiftLeft(data, b.bytesPerRow, planeRows, uint8_t(b.shift - target));
    b.shift = target;
}

// One bitmap row put in a combining mode through slots 6 and 9.
void PutBitmapRow(Machine& pc, uint16_t x, uint16_t y, uint8_t mode, const BitmapRecord& b, const uint8_t* row) {
    const GfxState& g = Gfx(pc);
    const uint16_t count = uint16_t(b.bytesPerRow * g.planes);
    std::array<uint8_t, 640> buffer{};
    const uint16_t bytes = EdgeBytes(x, b.width);
    const uint8_t first = GfxFirstMask(x), last = GfxLastMask(uint16_t(x + b.width - 1));
    if (mode == kPutCopy) return g.driverTable.maskedPut(pc, x, y, bytes, b.bytesPerRow, first, last, row);
    if (mode == kPutInvert) {
        for (uint16_t i = 0; i < count; ++i) buffer[i] = uint8_t(~row[i]);
    } else {
        g.driverTable.getImage(pc, x, y, b.bytesPerRow, 1, buffer.data());
        if (mode == kPutAnd) GfxAndBytes(buffer.data(), row, count);
        if (mode == kPutOr) GfxOrBytes(buffer.data(), row, count);
        if (mode == kPutXor) GfxXorBytes(buffer.data(), row, count);
    }
    g.driverTable.maskedPut(pc, x, y, bytes, b.bytesPerRow, first, last, buffer.data());
}

}  // namespace

GfxState& Gfx(Machine& pc) { return pc.State<GfxState>(); }

uint16_t GfxMin(uint16_t a, uint16_t b) { return a < b ? a : b; }
uint16_t GfxMax(uint16_t a, uint16_t b) { return a > b ? a : b; }
uint8_t GfxFirstMask(uint16_t x) { return uint8_t(0xFF >> (x % 8)); }
uint8_t GfxLastMask(uint16_t lastPixel) { return uint8_t(0xFF00 >> (lastPixel % 8 + 1)); }

void GfxDetectAdapter(Machine& pc) {
    GfxState& g = Gfx(pc);
    g.adapterClass = kAdapterNone;
    Regs dcc;
    dcc.ax = 0x1A00;
    pc.Intr(0x10, dcc);
    if (dcc.AL() == 0x1A) {
        g.adapterClass = (dcc.BL() >= 0x0A && dcc.BL() <= 0x0C) ? kAdapterCga : kAdapterVga;
        return;
    }
    Regs ega;
    ega.ax = 0x1200;
    ega.bx = 0x0010;
    pc.Intr(0x10, ega);
    if (ega.BL() != 0x10) {
        g.adapterClass = kAdapterEga;
        return;
    }
    // A colour CRT controller keeps what is written to its cursor-low register.
    pc.Out8(0x3D4, 0x0F);
    const uint8_t old = pc.In8(0x3D5);
    pc.Out8(0x3D5, 0x88);
    pc.Delay(20'000'000);
    const uint8_t back = pc.In8(0x3D5);
    pc.Out8(0x3D5, old);
    if (back == 0x88) g.adapterClass = kAdapterCga;
}

void GfxSetupMode(Machine& pc, uint8_t mode) {
    if (mode != 0x06 && mode != 0x0E) return;
    GfxState& g = Gfx(pc);
    const bool ega = mode == 0x0E;
    g.biosMode = mode;
    g.planes = ega ? 4 : 1;
    g.maxX = kScreenWidth - 1;
    g.maxY = kScreenHeight - 1;
    g.bytesPerRow = kRowBytes;
    g.pixelsPerByte = 8;
    g.clipX1 = 0, g.clipY1 = 0, g.clipX2 = int16_t(g.maxX), g.clipY2 = int16_t(g.maxY);
    g.videoSegment = ega ? 0xA000 : 0xB800;
    g.driverTable = ega ? GfxEgaTable() : GfxCgaTable();
    const double r = (double(g.maxX) / double(g.maxY)) * 0.75;
    g.xAspect = g.yAspect = 0;
    if (r < 0.9999 || r > 1.0006) {
        if (r <= 1) g.xAspect = uint16_t(65536.0 * r);
        else g.yAspect = uint16_t(65536.0 / r);
    }
}

bool GfxInit(Machine& pc, uint8_t mode) {
    if (mode != 0x06 && mode != 0x0E) return false;
    GfxDetectAdapter(pc);
    GfxSetupMode(pc, mode);
    Regs r;
    r.ax = 0x0F00;
    pc.Intr(0x10, r);
    Gfx(pc).savedBiosMode = r.AL();
    GfxSetBiosMode(pc, mode);
    return true;
}

void GfxSetBiosMode(Machine& pc, uint8_t mode) {
    Regs r;
    r.ax = mode;
    pc.Intr(0x10, r);
}

void GfxRestoreMode(Machine& pc) { GfxSetBiosMode(pc, Gfx(pc).savedBiosMode); }

void GfxHLine(Machine& pc, uint16_t y, uint16_t x1, uint16_t x2, int16_t colour) {
    const GfxState& g = Gfx(pc);
    if (!ClipRange(x1, x2, g.clipX1, g.clipX2) || int32_t(y) < g.clipY1 || int32_t(y) > g.clipY2) return;
    BeginColour(pc, colour);
    (colour < 0 ? g.driverTable.xorSpan : g.driverTable.span)(pc, x1, y, uint16_t(x2 - x1 + 1), colour);
    EndColour(pc);
}

void GfxVLine(Machine& pc, uint16_t x, uint16_t y1, uint16_t y2, int16_t colour) {
    const GfxState& g = Gfx(pc);
    if (!ClipRange(y1, y2, g.clipY1, g.clipY2) || int32_t(x) < g.clipX1 || int32_t(x) > g.clipX2) return;
    BeginColour(pc, colour);
    (colour < 0 ? g.driverTable.xorVLine : g.driverTable.vLine)(pc, x, y1, uint16_t(y2 - y1 + 1), colour);
    EndColour(pc);
}

void GfxFillBox(Machine& pc, uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2, int16_t colour) {
    if (!ClipBox(pc, x1, y1, x2, y2)) return;
    const GfxState& g = Gfx(pc);
    // A negative colour inverts in both modes (the cursor of the edit line draws and erases so).
    const auto span = colour < 0 ? g.driverTable.xorSpan : g.driverTable.span;
    BeginColour(pc, colour);
    for (uint32_t y = y1; y <= y2; ++y) span(pc, x1, uint16_t(y), uint16_t(x2 - x1 + 1), colour);
    EndColour(pc);
}

void GfxPatternBox(Machine& pc, uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2, int16_t colour,
                   int16_t background, const FillPattern& pattern) {
    if (!pattern.Valid() || !ClipBox(pc, x1, y1, x2, y2)) return;
    const GfxState& g = Gfx(pc);
    BeginColour(pc, colour);
    for (uint32_t y = y1; y <= y2; ++y)
        g.driverTable.patternSpan(pc, x1, uint16_t(y), uint16_t(x2 - x1 + 1), colour, background, pattern.Row(y),
                                  pattern.RowBytes());
    EndColour(pc);
}

void GfxBox(Machine& pc, uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2, int16_t colour) {
    GfxHLine(pc, y1, x1, x2, colour);
    GfxHLine(pc, y2, x1, x2, colour);
    GfxVLine(pc, x1, y1, y2, colour);
    GfxVLine(pc, x2, y1, y2, colour);
}

void GfxLine(Machine& pc, uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2, int16_t colour) {
    if (x1 == x2) return GfxVLine(pc, x1, GfxMin(y1, y2), GfxMax(y1, y2), colour);
    if (y1 == y2) return GfxHLine(pc, y1, GfxMin(x1, x2), GfxMax(x1, x2), colour);
    if (y2 < y1) std::swap(x1, x2), std::swap(y1, y2);
    BeginColour(pc, colour);
    Bresenham(pc, x1, y1, x2, y2, colour);
    EndColour(pc);
}

void GfxEllipse(Machine& pc, uint16_t xc, uint16_t yc, uint16_t rx, uint16_t ry, int16_t colour) {
    BeginColour(pc, colour);
    EllipsePoints(pc, xc, yc, rx, ry, colour);
    EndColour(pc);
}

void GfxCircle(Machine& pc, uint16_t xc, uint16_t yc, uint16_t r, int16_t colour) {
    const GfxState& g = Gfx(pc);
    const uint16_t rx = g.xAspect ? uint16_t((uint32_t(r) * g.xAspect) >> 16) : r;
    const uint16_t ry = g.yAspect ? uint16_t((uint32_t(r) * g.yAspect) >> 16) : r;
    GfxEllipse(pc, xc, yc, rx, ry, colour);
}

uint32_t GfxImageBytes(Machine& pc, const ImageRecord& image) {
    return uint32_t(image.bytesPerRow) * image.rows * Gfx(pc).planes;
}

uint32_t GfxBitmapBytes(Machine& pc, const BitmapRecord& bitmap) {
    return uint32_t(bitmap.bytesPerRow) * bitmap.rows * Gfx(pc).planes;
}

void GfxGetImage(Machine& pc, uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2, ImageRecord& image) {
    image = ImageRecord{};
    if (x2 < x1 || y2 < y1) return;
    image.x = x1;
    image.y = y1;
    image.bytesPerRow = uint16_t((x2 - x1 + 1) / 8 + 2);
    image.rows = uint16_t(y2 - y1 + 1);
    const uint32_t bytes = GfxImageBytes(pc, image);
    image.size = uint16_t(bytes);   // the record's field wraps; the block is the true size
    image.data = rt::GetMem(pc, bytes);
    Gfx(pc).driverTable.getImage(pc, x1, y1, image.bytesPerRow, image.rows, rt::HeapView(pc, image.data, bytes).data());
}

void GfxPutImage(Machine& pc, ImageRecord& image) {
    if (image.data.IsNil()) return;
    const uint32_t bytes = GfxImageBytes(pc, image);
    Gfx(pc).driverTable.putImage(pc, image.x, image.y, image.bytesPerRow, image.rows,
                                 rt::HeapView(pc, image.data, bytes).data());
    rt::FreeMem(pc, image.data, bytes);
    image.data = FarPtr{};
}

void GfxGetBitmap(Machine& pc, uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2, BitmapRecord& bitmap) {
    bitmap = BitmapRecord{};
    if (x2 < x1 || y2 < y1) return;
    bitmap.rows = uint16_t(y2 - y1 + 1);
    bitmap.width = uint16_t(x2 - x1 + 1);
    bitmap.bytesPerRow = uint16_t((bitmap.width + 7) / 8 + 1);
    const uint32_t bytes = GfxBitmapBytes(pc, bitmap);
    bitmap.data = rt::GetMem(pc, bytes);
    Gfx(pc).driverTable.getImage(pc, x1, y1, bitmap.bytesPerRow, bitmap.rows, rt::HeapView(pc, bitmap.data, bytes).data());
    bitmap.shift = uint8_t(x1 % 8);
}

void GfxPutBitmap(Machine& pc, uint16_t x, uint16_t y, uint8_t mode, BitmapRecord& bitmap) {
    const uint32_t rowBytes = uint32_t(bitmap.bytesPerRow) * Gfx(pc).planes;
    if (bitmap.data.IsNil() || bitmap.width == 0 || mode > kPutInvert || rowBytes > 640) return;
    ShiftTo(pc, bitmap, uint8_t(x % 8));
    const uint8_t* data = rt::HeapView(pc, bitmap.data, GfxBitmapBytes(pc, bitmap)).data();
    for (uint32_t r = 0; r < bitmap.rows; ++r) PutBitmapRow(pc, x, uint16_t(y + r), mode, bitmap, data + r * rowBytes);
}

void GfxFreeBitmap(Machine& pc, BitmapRecord& bitmap) {
    if (!bitmap.data.IsNil()) rt::FreeMem(pc, bitmap.data, GfxBitmapBytes(pc, bitmap));
    bitmap = BitmapRecord{};
}

void GfxShiftRight(uint8_t* data, uint16_t bytesPerRow, uint16_t rowCount, uint8_t n) {
    for (uint32_t r = 0; r < rowCount; ++r, data += bytesPerRow) {
        uint8_t carry = 0;
        for (uint16_t i = 0; i < bytesPerRow; ++i) {
            const uint8_t b = data[i];
            data[i] = uint8_t(b >> n | carry);
            carry = uint8_t(b << (8 - n));
        }
    }
}

void GfxShiftLeft(uint8_t* data, uint16_t bytesPerRow, uint16_t rowCount, uint8_t n) {
    for (uint32_t r = 0; r < rowCount; ++r, data += bytesPerRow) {
        for (uint16_t i = 0; i < bytesPerRow; ++i) {
            const uint8_t next = i + 1u < bytesPerRow ? data[i + 1] : 0;
            data[i] = uint8_t(data[i] << n | next >> (8 - n));
        }
    }
}

void GfxAndBytes(uint8_t* dest, const uint8_t* src, uint16_t count) {
    for (uint16_t i = 0; i < count; ++i) dest[i] &= src[i];
}
void GfxOrBytes(uint8_t* dest, const uint8_t* src, uint16_t count) {
    for (uint16_t i = 0; i < count; ++i) dest[i] |= src[i];
}
void GfxXorBytes(uint8_t* dest, const uint8_t* src, uint16_t count) {
    for (uint16_t i = 0; i < count; ++i) dest[i] ^= src[i];
}

}  // namespace gfxkit
