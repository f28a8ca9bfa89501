// host/window_screen.h: the picture the window shows and saves.
#pragma once

#include <cstdint>
#include <string>

#include "platform/devices/frame.h"
#include "platform/pc.h"

namespace host {

// The screen as the monitor shows it at virtual time `now` (blink phases, the mouse pointer).
devices::Frame ScreenPicture(platform::VirtualPc& vpc, uint64_t now);

// Saves a picture as a screenshot file; false with the reason when it cannot.
bool SaveScreenPicture(const devices::Frame& frame, const std::string& path, std::string& error);

}  // namespace host
