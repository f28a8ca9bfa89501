// textkit/input.cpp: the keyboard through int 16h, the mouse through int 33h, and the wait for
// either of them.
#include "textkit/input.h"

#include "textkit/timer.h"

namespace textkit {

namespace {

using machine::Machine;
using machine::Regs;

constexpr uint8_t kIret = 0xCF;
constexpr uint8_t kShiftCtrl = 0x04, kShiftAlt = 0x08;
constexpr uint32_t kReleaseTicks = 3;

Regs Keyboard(Machine& pc, uint8_t function) {
    Regs r;
    r.SetAH(function);
    pc.Intr(0x16, r);
    return r;
}

Regs Mouse(Machine& pc, uint16_t function, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
    Regs r;
    r.ax = function, r.bx = bx, r.cx = cx, r.dx = dx;
    pc.Intr(0x33, r);
    return r;
}

void Poll(Machine& pc) {
    InputState& in = Input(pc);
    PointerState(pc, in.buttons, in.mouseCol, in.mouseRow);
}

}  // namespace

uint16_t KeyUpper(uint16_t key) {
    const uint8_t c = uint8_t(key);
    return c >= 'a' && c <= 'z' ? uint16_t(key - 0x20) : key;
}

InputState& Input(Machine& pc) { return pc.State<InputState>(); }

uint16_t KbdReadKey(Machine& pc) {
    if (Keyboard(pc, 0x01).Zero()) return 0;
    uint16_t key = Keyboard(pc, 0x00).ax;
    const uint8_t shifts = Keyboard(pc, 0x02).AL();
    if ((shifts & (kShiftCtrl | kShiftAlt)) == (kShiftCtrl | kShiftAlt)) key |= kCtrlAltBit;
    return key;
}

bool PointerPresent(Machine& pc) {
    const machine::FarPtr v = pc.GetVector(0x33);
    return !v.IsNil() && pc.mem.Byte(v) != kIret;
}

void PointerState(Machine& pc, uint16_t& buttons, int16_t& col, int16_t& row) {
    if (!Input(pc).mousePresent) return;
    const Regs r = Mouse(pc, 0x0003);
    buttons = r.bx;
    col = int16_t(r.cx / 8 + 1);   // the driver's text screen has 8 points to a cell
    row = int16_t(r.dx / 8 + 1);
}

void PointerShow(Machine& pc) {
    InputState& in = Input(pc);
    if (!in.mousePresent || in.mouseShown) return;
    Mouse(pc, 0x0001);
    in.mouseShown = true;
}

void PointerHide(Machine& pc) {
    InputState& in = Input(pc);
    if (!in.mousePresent || !in.mouseShown) return;
    Mouse(pc, 0x0002);
    in.mouseShown = false;
}

void PointerSetShape(Machine& pc, const PointerShape& shape) {
    if (!Input(pc).mousePresent) return;
    Mouse(pc, 0x000A, shape.type, shape.screenMask, shape.cursorMask);
}

void PointerWaitUp(Machine& pc) {
    if (!Input(pc).mousePresent) return;
    do {
        Poll(pc);
    } while (Input(pc).buttons != 0);
}

void PointerWaitRelease(Machine& pc) {
    TimerStart(pc);
    do {
        Poll(pc);
    } while (Input(pc).buttons != 0 && TimerElapsed(pc) <= kReleaseTicks);
}

// A pressed look lasts at least 4 ticks, however short the click.
void PointerWaitReleaseMin(Machine& pc) {
    TimerStart(pc);
    do {
        Poll(pc);
    } while (Input(pc).buttons != 0 || TimerElapsed(pc) <= kReleaseTicks);
}

bool PointerIn(Machine& pc, int top, int left, int bottom, int right) {
    const InputState& in = Input(pc);
    return in.mouseRow >= top && in.mouseRow <= bottom && in.mouseCol >= left && in.mouseCol <= right;
}

void InputWait(Machine& pc, bool showMouse, bool waitRelease) {
    InputState& in = Input(pc);
    if (showMouse) PointerShow(pc);
    in.buttons = 0;
    do {
        in.key = KbdReadKey(pc);
        Poll(pc);
    } while (in.buttons == 0 && in.key == 0);
    if (waitRelease) PointerWaitUp(pc);
    if (showMouse) PointerHide(pc);
}

void InputInit(Machine& pc) {
    InputState& in = Input(pc);
    in.mousePresent = PointerPresent(pc);
    in.buttons = 0;
    in.mouseCol = in.mouseRow = -1;
    in.mouseShown = false;
}

}  // namespace textkit
