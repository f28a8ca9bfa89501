// host/window_screen.cpp: the screen's picture for the window.
#include "host/window_screen.h"

#include <fstream>

namespace host {

devices::Frame ScreenPicture(platform::VirtualPc&, uint64_t) {
    devices::Frame f;
    f.width = 640;
    f.height = 400;
    f.pixels.assign(size_t(f.width) * size_t(f.height), 0x00000000);
    return f;
}

bool SaveScreenPicture(const devices::Frame& frame, const std::string& path, std::string& error) {
    std::ofstream out(path, std::ios::binary);
    if (!out) {
        error = "cannot write " + path;
        return false;
    }
    out << "P6\n" << frame.width << " " << frame.height << "\n255\n";
    for (uint32_t p : frame.pixels) out << char(p >> 16) << char(p >> 8) << char(p);
    return bool(out);
}

}  // namespace host
