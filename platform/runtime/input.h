// platform/runtime/input.h: the keyboard through int 16h, the mouse through int 33h, and the
// BIOS tick count, as both toolkits and the programs read them.
#pragma once

#include <cstdint>

#include "platform/machine/machine.h"

namespace rt {

// Int 16h: the next key word (scan code x 256 + character), waiting for one; whether one is
// waiting (and which, left in the buffer); the shift flags. The extended calls (10h-12h) keep
// the grey keys' E0h.
uint16_t ReadKeyWord(machine::Machine& pc, bool extended = false);
bool KeyPressed(machine::Machine& pc, uint16_t* key = nullptr, bool extended = false);
uint16_t ShiftFlags(machine::Machine& pc, bool extended = false);
// Puts a key word into the BIOS buffer (05h); false when it is full.
bool StuffKey(machine::Machine& pc, uint16_t key);

// Whether a mouse driver is there at all: int 33h neither 0000:0000 nor a plain IRET.
bool MouseDriverPresent(machine::Machine& pc);
// Int 33h function 0: the number of buttons, 0 without a mouse.
uint16_t MouseReset(machine::Machine& pc);
void MouseShow(machine::Machine& pc);
void MouseHide(machine::Machine& pc);

struct MouseState {
    uint16_t buttons = 0;   // bit 0 left, bit 1 right
    uint16_t x = 0, y = 0;
};
// Function 3.
MouseState MouseGet(machine::Machine& pc);
// Function 4.
void MouseMoveTo(machine::Machine& pc, uint16_t x, uint16_t y);

struct MouseButtonCount {
    uint16_t buttons = 0;   // the button state now
    uint16_t count = 0;     // presses or releases since the last call
    uint16_t x = 0, y = 0;  // where the last one was
};
// Functions 5 and 6 for button 0 (left) or 1 (right).
MouseButtonCount MousePresses(machine::Machine& pc, uint16_t button);
MouseButtonCount MouseReleases(machine::Machine& pc, uint16_t button);
// Functions 7 and 8.
void MouseXRange(machine::Machine& pc, uint16_t min, uint16_t max);
void MouseYRange(machine::Machine& pc, uint16_t min, uint16_t max);
// Function 0Ah: the text pointer (type 0 software, with its screen and pointer masks).
void MouseTextPointer(machine::Machine& pc, uint16_t type, uint16_t screenMask, uint16_t pointerMask);
// Function 0Bh: the motion in mickeys since the last call.
void MouseMotion(machine::Machine& pc, int16_t& dx, int16_t& dy);

// The BIOS tick count at 40:6Ch (18.2 a second); reading it is a safe point where time passes.
uint32_t Ticks(machine::Machine& pc);

}  // namespace rt
