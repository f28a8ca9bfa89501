// host/picture_scaler.h: enlarging the screen's picture into the window's pixels, sharply, and only
// where it changed.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "host/picture_layout.h"
#include "platform/devices/frame.h"

namespace host {

// A rectangle of window pixels.
struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool Empty() const { return width <= 0 || height <= 0; }
    bool operator==(const PixelRect&) const = default;
};

// Where the picture is drawn: 0x00RRGGBB pixels, `pitch` pixels from one row to the next (the
// window system's own surface when it takes that format).
struct Canvas {
    uint32_t* pixels = nullptr;
    int pitch = 0;
    PixelSize size;
    bool operator==(const Canvas&) const = default;
};

// Each window pixel takes the picture pixel it lies on; one that straddles two picture pixels
// takes both in proportion to how much of it each covers. Whole multiples stay perfectly sharp,
// and other sizes blur only the seams between pixels. A whole multiple across repeats each pixel;
// window rows that lie on one picture row are copies of one scaled line.
class PictureScaler {
public:
    // The next Draw draws the whole canvas.
    void Invalidate() { fresh_ = true; }
    // Draws the boxes of the frame that changed, scaled into `layout`'s rectangle of the canvas,
    // and returns the canvas rectangles drawn (boxes less than a few rows apart are drawn as one).
    // After a change of the canvas, the layout or the frame's size, or Invalidate, it draws the
    // whole canvas (black around the picture) and returns it as one rectangle.
    std::vector<PixelRect> Draw(const devices::Frame& frame, std::span<const devices::FrameBox> changed,
                                const PictureLayout& layout, const Canvas& canvas);
    PixelSize FrameSize() const { return frame_; }

private:
    struct Tap {
        int first = 0, second = 0;
        uint32_t weight = 256;   // of `first`, out of 256
    };
    static std::vector<Tap> Taps(int source, int dest);
    static void Reach(const std::vector<Tap>& taps, int from, int to, int& first, int& last);
    PixelRect DrawBox(const devices::Frame& frame, const devices::FrameBox& box);
    void ScaleLine(const devices::Frame& frame, int sourceRow, int fromCol, int toCol, std::vector<uint32_t>& line) const;
    void DrawRows(const devices::Frame& frame, int fromRow, int toRow, int fromCol, int toCol);
    void BlendRepeated(const devices::Frame& frame, const Tap& t, int fromCol, int toCol, uint32_t* out);

    Canvas canvas_;
    PixelSize frame_;            // the size of the frame on the canvas
    PictureLayout layout_;
    bool fresh_ = true;          // the canvas must be drawn whole
    std::vector<Tap> columns_, rows_;
    int repeatX_ = 0;            // each picture pixel is this many window pixels across (0: not whole)
    std::vector<uint32_t> lineA_, lineB_, seam_;
};

}  // namespace host
