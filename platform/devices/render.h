// platform/devices/render.h: what the monitor shows: the adapter's memory and registers turned into
// a picture, with the mouse pointer laid over it.
#pragma once

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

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
    bool operator==(const PointerView&) const = default;
};

// Which half of the blink cycles the picture shows: the cursor, and characters with the blink bit.
struct RenderOptions {
    bool cursorOn = true;
    bool blinkOn = true;
    bool operator==(const RenderOptions&) const = default;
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
    bool operator==(const CursorLines&) const = default;
};
CursorLines CursorShown(const Video& video);

// The blink phases at a virtual time: the cursor blinks every 16 frames, characters every 32.
RenderOptions BlinkPhaseAt(uint64_t pitClocks);

// The picture at the mode's own resolution: text as columns x cell width by the mode's scan lines
// (640x200 CGA, 720x350 MDA, 640x350 EGA, 720x400 VGA, 640x400 MCGA), graphics as their pixels.
Frame RenderFrame(const Video& video, const machine::Memory& mem, const RenderOptions& options = {},
                  const PointerView* pointer = nullptr);

// What decides a whole picture besides its cells (text) or its rows (graphics): the mode's
// layout and size, the colours, the cursor's shape, whether the display is on at all.
struct PictureSetup {
    Layout layout = Layout::Text;
    int width = 0, height = 0;                          // the frame's
    int columns = 0, rows = 0, charHeight = 0, cellWidth = 0;
    uint32_t base = 0, size = 0, start = 0;
    int rowBytes = 0;                                   // graphics: source bytes of one row
    bool shown = false;                                 // palette and video enabled
    bool monochrome = false, blink = false, lineGraphics = false;
    std::array<uint32_t, 16> colours{};
    CursorLines cursor;
    bool operator==(const PictureSetup&) const = default;
};

// The same pictures RenderFrame draws, drawn again only where they changed: the text cells
// whose character, attribute, cursor or blink phase differ, the graphics rows whose bytes differ
// or that the pointer left or entered; all of it after a change of the setup. At a turn of the
// blink phase that is the cursor's cell and the blinking characters.
class FrameRenderer {
public:
    // The picture now; `changed` gets the boxes that differ from the last picture returned (the
    // whole frame the first time and after a change of mode, size or colours), none if nothing did.
    const Frame& Render(const Video& video, const machine::Memory& mem, const RenderOptions& options,
                        const PointerView* pointer, std::vector<FrameBox>& changed);
    const Frame& Current() const { return frame_; }
    Frame TakeFrame() {
        drawn_ = false;
        return std::move(frame_);
    }

private:
    void RenderCells(const Video& video, const machine::Memory& mem, const RenderOptions& options,
                     const PointerView* pointer, std::vector<FrameBox>& changed);
    void RenderRows(const Video& video, const machine::Memory& mem, const PointerView* pointer,
                    std::vector<FrameBox>& changed);
    void GatherRow(const Video& video, const machine::Memory& mem, int y, uint8_t* out) const;

    Frame frame_;
    PictureSetup setup_;
    bool drawn_ = false;                // frame_ holds a picture of setup_
    std::vector<uint32_t> cells_;       // text: what each cell shows, as drawn
    std::vector<uint8_t> rows_;         // graphics: each row's source bytes, as drawn
    std::vector<uint8_t> row_;
    bool pointerDrawn_ = false;         // graphics: the pointer as drawn
    PointerView pointer_;
};

}  // namespace devices
