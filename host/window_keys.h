// host/window_keys.h: SDL's physical key codes as the keys of a US 101/102-key PC keyboard.
#pragma once

#include <SDL_scancode.h>

#include <optional>

#include "host/pc_keyboard.h"

namespace host {

// The PC key at a physical position (SDL scan codes name positions, not characters), or nothing
// for keys a 101/102-key keyboard did not have (the Windows keys among them).
std::optional<PcKey> PcKeyForScancode(SDL_Scancode scancode);

}  // namespace host
