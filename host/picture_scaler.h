// host/picture_scaler.h: enlarging the screen's picture into the window's pixels, sharply, and only
// where it changed.
#pragma once

#include <cstdint>
#include <vector>

#include "host/picture_layout.h"
#include "platform/devices/frame.h"

namespace host {

// A rectangle of window pixels.
struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool Empty() const { return width <= 0 || height <= 0; }
};

// Each window pixel takes the picture pixel it lies on; one that straddles two picture pixels
// takes both in proportion to how much of it each covers. Whole multiples stay perfectly sharp,
// and other sizes blur only the seams between pixels.
class PictureScaler {
public:
    // The canvas is the whole window, 0x00RRGGBB; the picture goes into `layout`'s rectangle.
    void Resize(PixelSize window);
    // The next Draw draws the whole canvas.
    void Invalidate();
    // Draws the frame over `shown`, the frame the canvas holds (null: none), and returns the window
    // rectangles that changed, one for each band of changed picture rows; the whole window after a
    // resize, a change of the frame's size or Invalidate. The caller keeps the frames, so a
    // picture that stands still is never copied.
    std::vector<PixelRect> Draw(const devices::Frame& frame, const PictureLayout& layout, const devices::Frame* shown);
    const std::vector<uint32_t>& Canvas() const { return canvas_; }
    PixelSize Size() const { return window_; }
    PixelSize FrameSize() const { return frame_; }
    // The picture pixels the last Draw found changed, as one box (picture coordinates).
    PixelRect LastChange() const { return change_; }

private:
    struct Tap {
        int first = 0, second = 0;
        uint32_t weight = 256;   // of `first`, out of 256
    };
    // Picture rows [firstRow, lastRow) and columns [firstCol, lastCol) that changed.
    struct Band {
        int firstRow, lastRow, firstCol, lastCol;
    };
    static std::vector<Tap> Taps(int source, int dest);
    static void Reach(const std::vector<Tap>& taps, int from, int to, int& first, int& last);
    static std::vector<Band> ChangedBands(const devices::Frame& frame, const devices::Frame& shown);
    PixelRect DrawBand(const devices::Frame& frame, const Band& band);
    void DrawRows(const devices::Frame& frame, int fromRow, int toRow, int fromCol, int toCol);
    bool SameShape(const devices::Frame& frame, const PictureLayout& layout, const devices::Frame* shown) const;

    PixelSize window_;
    std::vector<uint32_t> canvas_;
    PixelSize frame_;            // the size of the frame on the canvas
    PixelRect change_;
    PictureLayout layout_;
    bool fresh_ = true;          // the canvas must be drawn whole
    std::vector<Tap> columns_, rows_;
    std::vector<uint32_t> lineA_, lineB_;
};

}  // namespace host
