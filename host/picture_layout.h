// host/picture_layout.h: where the screen's picture sits in a window: 4:3, centred, integer scaled where it fits.
#pragma once

namespace host {

struct PixelSize {
    int width = 0;
    int height = 0;
    bool operator==(const PixelSize&) const = default;
};

// The picture's rectangle in the window, and the whole-number enlargement (nearest pixel) that is
// done before the last smooth step to the rectangle, so pixels stay sharp at any size.
struct PictureLayout {
    int x = 0, y = 0, width = 0, height = 0;
    int prescaleX = 1, prescaleY = 1;
    bool operator==(const PictureLayout&) const = default;
};

// A mode's picture before any scaling: the 200-line modes have their lines doubled and the
// 320-dot modes their dots, as a monitor shows them.
PixelSize NativeSize(PixelSize frame);

// The native picture shown at 4:3 of its width, at the largest whole multiple that fits the
// window, or filling the window when a whole multiple would leave much of it empty.
PictureLayout LayoutPicture(PixelSize frame, PixelSize window);

// The size a window opens at: the 4:3 native picture at the largest whole multiple that leaves
// room on the desktop, or as large as the room when a whole multiple would leave much of it.
PixelSize InitialWindowSize(PixelSize frame, PixelSize desktop);

}  // namespace host
