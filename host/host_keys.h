// host/host_keys.h: the keys the window keeps for itself: Ctrl+F12 and what is pressed with it, and Alt+Enter.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/pc_keyboard.h"

namespace host {

enum class HostAction { None, ReleaseMouse, Screenshot, SwapMediaA, SwapMediaB, Quit, Fullscreen };

// Ctrl+F12 is the host key. Held down, it turns the next key into a command for the window:
// S a screenshot, A or B the next floppy in that drive, Q quit; let go alone, it releases the
// mouse. Alt+Enter switches between a window and the full screen. The keys the host takes,
// down and up, never reach the virtual PC.
class HostKeys {
public:
    struct Result {
        bool taken = false;
        HostAction action = HostAction::None;
    };
    Result Filter(const PcKey& key, bool down, bool ctrl, bool alt);

private:
    bool IsTaken(const PcKey& key) const;
    void Forget(const PcKey& key);
    bool hostKeyDown_ = false;
    bool usedWhileDown_ = false;
    std::vector<uint8_t> taken_;   // plain codes whose release the host still owes itself
};

// The window's keys and ways, for --help.
std::string WindowHelp();

}  // namespace host
