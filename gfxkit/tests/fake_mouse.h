// A mouse driver for the toolkit's tests: int 33h functions 0-3, 6 and 0Bh over a scripted state.
#pragma once

#include <functional>

#include "platform/machine/machine.h"

namespace gfxtest {

struct FakeMouse {
    explicit FakeMouse(machine::Machine& pc) {
        pc.SetVector(0x33, pc.AddPlatformService("mouse", [this](machine::Regs& r) { Call(r); }));
    }
    void Press(int button) { down = uint16_t(down | 1 << button); }
    void Release(int button) {
        down = uint16_t(down & ~(1 << button));
        ++releases[button];
    }
    void Call(machine::Regs& r) {
        ++calls;
        if (onCall) onCall(calls);
        if (r.ax == 0) r.ax = 0xFFFF, r.bx = 2;
        else if (r.ax == 1) ++shows;
        else if (r.ax == 2) ++hides;
        else if (r.ax == 3) r.bx = down, r.cx = x, r.dx = y;
        else if (r.ax == 0x0B) r.cx = 0, r.dx = 0;
        else if (r.ax == 6) ReleaseCount(r);
    }
    // Function 6: the button's release count since the last look, which the look clears.
    void ReleaseCount(machine::Regs& r) {
        const int button = r.bx & 1;
        r.ax = down;
        r.bx = releases[button];
        r.cx = x;
        r.dx = y;
        releases[button] = 0;
    }
    uint16_t down = 0;
    uint16_t releases[2] = {0, 0};
    uint16_t x = 0, y = 0;
    int calls = 0, shows = 0, hides = 0;
    std::function<void(int)> onCall;
};

}  // namespace gfxtest
