// platform/devices/frame.h: one rendered picture of the screen, as a person would see it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace devices {

// Pixels in 0x00RRGGBB, row after row, at the mode's own resolution (640x200, 320x200, 720x350,
// 640x350, 640x400 ...). The front ends scale it to the 4:3 picture of a real monitor.
struct Frame {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;

    uint32_t At(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

// A rectangle of a frame's pixels.
struct FrameBox {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const FrameBox&) const = default;
};

}  // namespace devices
