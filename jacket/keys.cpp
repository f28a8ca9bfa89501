// jacket/keys.cpp: the key reader and the cursor shapes.
#include "jacket/keys.h"

#include "platform/runtime/input.h"
#include "textkit/video.h"

namespace jacket {

using machine::Machine;

namespace {
// Reads keys as a character and a scan code, evening out differences between keyboards, and sets
// the cursor shape through the CRT controller. ShellCursorInit must run before the first
// ShellCursorSet, since it picks the ports and the normal shape for the display in use.
// KbdReadShared also stores its key in shared state, while KbdReadScan hands it just to its
// caller.
constexpr uint8_t kEnhancedKeypad = 0xE0, kCarriageReturn = 0x0D;
constexpr uint8_t kCrtcCursorStart = 0x0A, kCrtcCursorEnd = 0x0B;
}  // namespace

KeyState& Keys(Machine& pc) { return pc.State<KeyState>(); }
CursorState& Cursor(Machine& pc) { return pc.State<CursorState>(); }

void KbdReadScan(Machine& pc, uint8_t& ch, uint8_t& scan) {
    const uint16_t key = rt::ReadKeyWord(pc);
    ch = uint8_t(key);
    scan = uint8_t(key >> 8);
    if (ch == kEnhancedKeypad) ch = 0;
    // The keypad's Enter has a scan code of its own, so the character decides.
    if (ch == kCarriageReturn) scan = kScanEnter;
    // Tab and Shift-Tab share scan code 15; Shift-Tab is the one that comes without a character.
    if (scan == kScanTab && ch == 0) scan = kScanShiftTab;
}

uint8_t KbdReadShared(Machine& pc) {
    KeyState& k = Keys(pc);
    KbdReadScan(pc, k.ch, k.scan);
    return k.scan;
}

bool KbdKeyWaiting(Machine& pc) { return rt::KeyPressed(pc); }

void ShellCursorInit(Machine& pc) {
    CursorState& c = Cursor(pc);
    const bool mono = textkit::Video(pc).videoSegment == 0xB000;
    // A monochrome adapter has its controller at 3B4h, a colour one at 3D4h, with the data port
    // just above.
    c.indexPort = mono ? 0x3B4 : 0x3D4;
    c.dataPort = uint16_t(c.indexPort + 1);
    if (mono) c.normal = CursorShape{11, 12};
    else ShellCursorGet(pc, c.normal);
    c.hidden = CursorShape{0xFF, 0xFF};
    c.block = CursorShape{0, 14};
}

void ShellCursorGet(Machine& pc, CursorShape& shape) {
    const uint16_t bios = textkit::VidGetCursorShape(pc);
    shape = CursorShape{uint8_t(bios >> 8), uint8_t(bios)};
    // The BIOS reports an EGA's 14-line cell in the CGA's 8-line terms; the controller wants it whole.
    if (textkit::Video(pc).adapter >= textkit::AdapterEga && shape.start == 6 && shape.end == 7) {
        shape = CursorShape{11, 12};
    }
}

void ShellCursorSet(Machine& pc, CursorShape shape) {
    ShellCrtcWrite(pc, kCrtcCursorStart, shape.start);
    ShellCrtcWrite(pc, kCrtcCursorEnd, shape.end);
}

void ShellCrtcWrite(Machine& pc, uint8_t reg, uint8_t value) {
    const CursorState& c = Cursor(pc);
    // The index port selects the register that the data port then writes, so this order is
    // required.
    pc.Out8(c.indexPort, reg);
    pc.Out8(c.dataPort, value);
}

}  // namespace jacket
