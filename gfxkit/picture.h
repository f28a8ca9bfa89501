// gfxkit/picture.h: unpacked rows into bitmap records, text labels, and the tick mark.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "gfxkit/font.h"
#include "gfxkit/gfx.h"

namespace gfxkit {

// A placed line of text.
struct LabelRecord {
    uint16_t x = 0, y = 0;
    int16_t colour = 0;
    Font* font = nullptr;
    std::string text;
};

// Sets up and allocates a bitmap of width x rows; returns the source row length, the bytes of a
// row rounded up to an even count.
uint16_t PicAllocBitmap(Machine& pc, BitmapRecord& bitmap, uint16_t width, uint16_t rows, uint16_t planes);

// A bitmap from rows x planes source rows of the even row length; the bytes of each bitmap row
// the copy does not reach are 0, and so is all that a short source does not hold.
void PicBitmapFromData(Machine& pc, std::span<const uint8_t> source, BitmapRecord& bitmap, uint16_t planes,
                       uint16_t rows, uint16_t width);

void PicDrawLabel(Machine& pc, const LabelRecord& label);
void PicDrawTick(Machine& pc, uint16_t x, uint16_t y, int16_t colour);

}  // namespace gfxkit
