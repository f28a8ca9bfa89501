// gfxkit/picture.cpp: bitmaps from unpacked data, labels and the tick.
#include "gfxkit/picture.h"

#include <algorithm>
#include <array>

#include "gfxkit/events.h"
#include "platform/runtime/heap.h"

namespace gfxkit {

namespace {

struct TickRun {
    int8_t dy, x1, x2;
};

// The tick's fourteen runs, in drawing order.
constexpr std::array<TickRun, 14> kTick = {{
    {6, 0, 3},  {7, 1, 5},  {8, 2, 5},  {9, 3, 5},   {10, 4, 5},  {9, 5, 6},   {8, 5, 7},
    {7, 5, 8},  {6, 6, 9},  {5, 7, 10}, {4, 8, 11},  {3, 10, 13}, {2, 12, 15}, {1, 14, 17},
}};

}  // namespace

uint16_t PicAllocBitmap(Machine& pc, BitmapRecord& bitmap, uint16_t width, uint16_t rows, uint16_t planes) {
    const uint16_t rowBytes = uint16_t((width + 7) / 8);
    bitmap = BitmapRecord{};
    bitmap.rows = rows;
    bitmap.width = width;
    bitmap.bytesPerRow = uint16_t(rowBytes + 1);
    bitmap.data = rt::GetMem(pc, uint32_t(planes) * rows * bitmap.bytesPerRow);
    return uint16_t((rowBytes + 1) & ~1u);
}

void PicBitmapFromData(Machine& pc, std::span<const uint8_t> source, BitmapRecord& bitmap, uint16_t planes,
                       uint16_t rows, uint16_t width) {
    const uint16_t srcRow = PicAllocBitmap(pc, bitmap, width, rows, planes);
    const uint32_t count = uint32_t(rows) * planes;
    std::span<uint8_t> dest = rt::HeapView(pc, bitmap.data, count * bitmap.bytesPerRow);
    std::fill(dest.begin(), dest.end(), 0);
    for (uint32_t r = 0; r < count; ++r) {
        const size_t from = size_t(r) * srcRow;
        if (from >= source.size()) break;
        const size_t n = std::min<size_t>({srcRow, bitmap.bytesPerRow, source.size() - from});
        std::copy_n(source.begin() + long(from), n, dest.begin() + long(r * bitmap.bytesPerRow));
    }
}

void PicDrawLabel(Machine& pc, const LabelRecord& label) {
    if (label.font == nullptr) return;
    MouseHide(pc);
    label.font->SetColour(label.colour);
    label.font->DrawAt(pc, label.x, label.y, label.text);
    MouseShow(pc);
}

void PicDrawTick(Machine& pc, uint16_t x, uint16_t y, int16_t colour) {
    for (const TickRun& run : kTick)
        GfxLine(pc, uint16_t(x + run.x1), uint16_t(y + run.dy), uint16_t(x + run.x2), uint16_t(y + run.dy), colour);
}

}  // namespace gfxkit
