// host/picture_layout.cpp: scaling the screen's picture to the window.
#include "host/picture_layout.h"

#include <algorithm>
#include <cmath>

namespace host {

namespace {
// A whole multiple is kept while it covers at least this much of what filling the window would.
constexpr double kIntegerCoverage = 0.8;
// The desktop share a new window may take.
constexpr double kDesktopShare = 0.9;

PixelSize FourByThree(PixelSize frame) {
    const PixelSize native = NativeSize(frame);
    return {native.width, native.width * 3 / 4};
}

int Ceil(double v) { return std::max(1, int(std::ceil(v - 1e-9))); }
}  // namespace

PixelSize NativeSize(PixelSize frame) {
    PixelSize s = frame;
    if (s.height > 0 && s.height <= 240) s.height *= 2;
    if (s.width > 0 && s.width <= 360) s.width *= 2;
    return s;
}

PictureLayout LayoutPicture(PixelSize frame, PixelSize window) {
    const PixelSize unit = FourByThree(frame);
    if (unit.width <= 0 || unit.height <= 0 || window.width <= 0 || window.height <= 0) return {};
    const double fit = std::min(double(window.width) / unit.width, double(window.height) / unit.height);
    const int whole = int(std::floor(fit + 1e-9));
    PictureLayout l;
    if (whole >= 1 && whole >= kIntegerCoverage * fit) {
        l.width = unit.width * whole;
        l.height = unit.height * whole;
    } else {
        l.width = std::max(1, int(std::lround(unit.width * fit)));
        l.height = std::max(1, int(std::lround(unit.height * fit)));
    }
    l.x = (window.width - l.width) / 2;
    l.y = (window.height - l.height) / 2;
    l.prescaleX = Ceil(double(l.width) / frame.width);
    l.prescaleY = Ceil(double(l.height) / frame.height);
    return l;
}

PixelSize InitialWindowSize(PixelSize frame, PixelSize desktop) {
    const PixelSize unit = FourByThree(frame);
    if (unit.width <= 0 || unit.height <= 0) return {640, 480};
    const double room = std::min(desktop.width * kDesktopShare / unit.width, desktop.height * kDesktopShare / unit.height);
    const int whole = int(std::floor(room));
    if (room <= 1) return unit;
    if (whole >= kIntegerCoverage * room) return {unit.width * whole, unit.height * whole};
    return {int(std::lround(unit.width * room)), int(std::lround(unit.height * room))};
}

}  // namespace host
