// textkit/input.h: the keyboard as 16-bit key codes, the mouse in text cells, and the one polling
// loop that waits for either.
#pragma once

#include <cstdint>

#include "platform/machine/machine.h"

namespace textkit {

// Key codes: the BIOS key word (scan code x 256 + character), bit 15 set while Ctrl and Alt are both
// held; 0 is no key. Letters come in the case typed.
constexpr uint16_t kKeyEsc = 0x011B, kKeyEnter = 0x1C0D, kKeyTab = 0x0F09, kKeyShiftTab = 0x0F00,
                   kKeyBackspace = 0x0E08, kKeySpace = 0x3920, kKeyUp = 0x4800, kKeyDown = 0x5000,
                   kKeyLeft = 0x4B00, kKeyRight = 0x4D00, kKeyCtrlLeft = 0x7300, kKeyCtrlRight = 0x7400,
                   kKeyHome = 0x4700, kKeyEnd = 0x4F00, kKeyPgUp = 0x4900, kKeyPgDn = 0x5100, kKeyIns = 0x5200,
                   kKeyDel = 0x5300, kKeyF1 = 0x3B00, kKeyF2 = 0x3C00, kKeyF3 = 0x3D00, kKeyF4 = 0x3E00,
                   kKeyF5 = 0x3F00, kKeyF6 = 0x4000, kKeyF9 = 0x4300, kKeyF10 = 0x4400, kKeyShiftF1 = 0x5400,
                   kKeyCtrlF1 = 0x5E00, kKeyAltF1 = 0x6800;
constexpr uint16_t kCtrlAltBit = 0x8000;
// Codes from FFE0h up are not keys: a click on click zone i of a dialog is FFE0h + i.
constexpr uint16_t kZoneKey = 0xFFE0;

// The key with its character turned into upper case.
uint16_t KeyUpper(uint16_t key);

// The input unit's state, in this order. Other units read and set key, buttons and the position.
struct InputState {
    uint16_t key = 0;          // the key of the last InputWait; 0 when it ended on a button
    uint16_t buttons = 0;      // bit 0 left, bit 1 right
    int16_t mouseCol = -1;     // 1-based; -1 until the first poll
    int16_t mouseRow = -1;
    bool mousePresent = false; // a driver is there and the program allows the mouse
    bool mouseShown = false;
};

InputState& Input(machine::Machine& pc);

constexpr uint16_t kButtonLeft = 1, kButtonRight = 2;

// The driver draws the pointer cell as (cell AND screenMask) XOR cursorMask.
struct PointerShape {
    uint16_t type = 0;   // 0: the software text pointer
    uint16_t screenMask = 0;
    uint16_t cursorMask = 0;
};
// The cell's character with its colours inverted: over text being edited.
constexpr PointerShape PointerInvert{0, 0x77FF, 0x7700};
// A diamond in the inverse of the cell's foreground over its background: the normal pointer.
constexpr PointerShape PointerDiamond{0, 0x7700, 0x0F04};

// 0 at once when no key waits; otherwise the key, taken from the BIOS buffer.
uint16_t KbdReadKey(machine::Machine& pc);

// Every mouse routine does nothing while mousePresent is false.
bool PointerPresent(machine::Machine& pc);
void PointerState(machine::Machine& pc, uint16_t& buttons, int16_t& col, int16_t& row);
void PointerShow(machine::Machine& pc);
void PointerHide(machine::Machine& pc);
void PointerSetShape(machine::Machine& pc, const PointerShape& shape);
// Until no button is down; until then or more than 3 ticks; until both.
void PointerWaitUp(machine::Machine& pc);
void PointerWaitRelease(machine::Machine& pc);
void PointerWaitReleaseMin(machine::Machine& pc);
// The mouse position of the last poll lies in the rectangle, borders included.
bool PointerIn(machine::Machine& pc, int top, int left, int bottom, int right);

// Polls the keyboard and the mouse until a key or a button; with showMouse the pointer is shown
// meanwhile, with waitRelease the buttons must be let go before it returns.
void InputWait(machine::Machine& pc, bool showMouse, bool waitRelease);

void InputInit(machine::Machine& pc);

}  // namespace textkit
