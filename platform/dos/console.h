// platform/dos/console.h: the console: keys through int 16h, characters out through int 10h.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/machine/machine.h"

namespace dos {

class Console {
public:
    explicit Console(machine::Machine& pc) : pc_(pc) {}

    // One character to the screen, as the BIOS teletype writes it.
    void Out(uint8_t c);
    bool KeyReady();
    // Waits for a key, giving resident programs their idle call (int 28h) meanwhile; an extended
    // key comes as 0 and then its scan code.
    uint8_t In(bool echo);
    // Line input as function 0Ah edits it: Backspace removes, Enter ends, the line stays within max-1.
    std::string ReadLine(uint8_t max, bool echoCr);

    // Every character written to the console, in code page 437, for the front end.
    std::function<void(uint8_t)> onOut;

private:
    machine::Machine& pc_;
    uint8_t pendingScan_ = 0;   // the second byte of an extended key for 01h/07h/08h
};

}  // namespace dos
