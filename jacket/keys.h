// jacket/keys.h: SLEEVIX2's key reader, which acts on scan codes, and its cursor shapes, set
// straight through the CRT controller.
#pragma once

#include <cstdint>

#include "platform/machine/machine.h"

namespace jacket {

// The scan codes the program acts on (Enter and Shift-Tab as the key reader reports them).
constexpr uint8_t kScanEsc = 1, kScanBackspace = 14, kScanTab = 15, kScanEnter = 28, kScanSpace = 57, kScanF1 = 59,
                  kScanF2 = 60, kScanF3 = 61, kScanF4 = 62, kScanF5 = 63, kScanF6 = 64, kScanF7 = 65, kScanF9 = 67,
                  kScanF10 = 68, kScanHome = 71, kScanUp = 72, kScanPgUp = 73, kScanLeft = 75, kScanRight = 77,
                  kScanEnd = 79, kScanDown = 80, kScanPgDn = 81, kScanIns = 82, kScanDel = 83, kScanShiftTab = 104,
                  kScanCtrlEnd = 117;

// The character and scan code of the last key read for the program's screens; the Y/N box
// leaves its answer in ch, and a dialog leaves the key that closed it in scan.
struct KeyState {
    uint8_t ch = 0;
    uint8_t scan = 0;
};
KeyState& Keys(machine::Machine& pc);

// Waits for a key (BIOS int 16h function 0). The enhanced keypad's E0h character becomes 0,
// Enter (main or keypad) reports scan 28, and Shift-Tab scan 104.
void KbdReadScan(machine::Machine& pc, uint8_t& ch, uint8_t& scan);
// The same into the shared key variables; returns the scan code.
uint8_t KbdReadShared(machine::Machine& pc);
// Whether a key is waiting in the BIOS buffer (int 16h function 1).
bool KbdKeyWaiting(machine::Machine& pc);
// A letter a to z as its capital; every other character as it is.
constexpr uint8_t KbdUpper(uint8_t c) { return c >= 'a' && c <= 'z' ? uint8_t(c - 0x20) : c; }

struct CursorShape {
    uint8_t start = 0;
    uint8_t end = 0;
};

// The three shapes and the controller's ports, set at start-up.
struct CursorState {
    uint16_t indexPort = 0x3D4;
    uint16_t dataPort = 0x3D5;
    CursorShape normal{6, 7};
    CursorShape hidden{0xFF, 0xFF};
    CursorShape block{0, 14};
};
CursorState& Cursor(machine::Machine& pc);

// Ports by the text page's segment; the normal shape from the BIOS (11, 12 on a monochrome one).
void ShellCursorInit(machine::Machine& pc);
// The BIOS's shape of page 0; an EGA-class BIOS's (6, 7) is taken as (11, 12).
void ShellCursorGet(machine::Machine& pc, CursorShape& shape);
// CRT controller registers 0Ah and 0Bh; a start line of FFh hides the cursor.
void ShellCursorSet(machine::Machine& pc, CursorShape shape);
void ShellCrtcWrite(machine::Machine& pc, uint8_t reg, uint8_t value);

}  // namespace jacket
