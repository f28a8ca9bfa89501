// platform/devices/render.h: what the monitor shows: the adapter's memory and registers turned into
// a picture, with the mouse pointer laid over it.
#pragma once

#include <array>
#include <cstdint>

#include "platform/devices/frame.h"
#include "platform/devices/video.h"
#include "platform/machine/memory.h"

namespace devices {

// The mouse driver's pointer as the renderer draws it over the picture (never into video memory).
struct PointerView {
    bool shown = false;
    int x = 0, y = 0;                    // the driver's virtual screen: 640 across, text cells of 8x8
    bool textMode = true;                // a text mode: the pointer is a cell, drawn by the text masks
    uint16_t textScreenMask = 0x77FF;    // cell = (cell AND screen mask) XOR cursor mask
    uint16_t textCursorMask = 0x7700;
    std::array<uint16_t, 16> screenMask{};  // graphics: pixel AND screen, then XOR cursor, 16x16
    std::array<uint16_t, 16> cursorMask{};
    int hotX = 0, hotY = 0;
};

// Which half of the blink cycles the picture shows: the cursor, and characters with the blink bit.
struct RenderOptions {
    bool cursorOn = true;
    bool blinkOn = true;
};

// Which scan lines of its cell the hardware cursor lights, from the CRT controller's start and end
// registers as the fitted adapter reads them (the EGA stops a line early; a start past the cell or
// the disable bit hides it; on a CGA or MDA a start below the end wraps round).
struct CursorLines {
    bool visible = false;
    int start = 0, end = 0;
    bool Covers(int line) const {
        if (!visible) return false;
        return start <= end ? (line >= start && line <= end) : (line >= start || line <= end);
    }
};
CursorLines CursorShown(const Video& video);

// The blink phases at a virtual time: the cursor blinks every 16 frames, characters every 32.
RenderOptions BlinkPhaseAt(uint64_t pitClocks);

// The picture at the mode's own resolution: text as columns x cell width by the mode's scan lines
// (640x200 CGA, 720x350 MDA, 640x350 EGA, 720x400 VGA, 640x400 MCGA), graphics as their pixels.
Frame RenderFrame(const Video& video, const machine::Memory& mem, const RenderOptions& options = {},
                  const PointerView* pointer = nullptr);

}  // namespace devices
