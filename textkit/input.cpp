// textkit/input.cpp: the keyboard through int 16h, the mouse through int 33h, and the wait for
// either of them.
#include "textkit/input.h"

#include "platform/runtime/input.h"
#include "textkit/timer.h"

namespace textkit {

namespace {

using machine::Machine;

// Keeps one InputState current from the polled keyboard and mouse. Poll refreshes buttons and
// position through PointerState, and InputWait repeats it together with KbdReadKey until a key or
// a button turns up. InputInit has to run first, because the pointer routines go by the
// mousePresent flag it sets.
constexpr uint8_t kShiftCtrl = 0x04, kShiftAlt = 0x08;
constexpr uint32_t kReleaseTicks = 3;

void Poll(Machine& pc) {
    InputState& in = Input(pc);
    PointerState(pc, in.buttons, in.mouseCol, in.mouseRow);
}

}  // namespace

uint16_t KeyUpper(uint16_t key) {
    const uint8_t c = uint8_t(key);
    // Only the character changes and the scan code stays: 1E61h becomes 1E41h.
    return c >= 'a' && c <= 'z' ? uint16_t(key - 0x20) : key;
}

InputState& Input(Machine& pc) { return pc.State<InputState>(); }

uint16_t KbdReadKey(Machine& pc) {
    if (!rt::KeyPressed(pc)) return 0;
    uint16_t key = rt::ReadKeyWord(pc);
    const uint16_t shifts = rt::ShiftFlags(pc);
    if ((shifts & (kShiftCtrl | kShiftAlt)) == (kShiftCtrl | kShiftAlt)) key |= kCtrlAltBit;
    return key;
}

bool PointerPresent(Machine& pc) { return rt::MouseDriverPresent(pc); }

void PointerState(Machine& pc, uint16_t& buttons, int16_t& col, int16_t& row) {
    if (!Input(pc).mousePresent) return;
    const rt::MouseState m = rt::MouseGet(pc);
    buttons = m.buttons;
    col = int16_t(m.x / 8 + 1);   // the driver's text screen has 8 points to a cell
    row = int16_t(m.y / 8 + 1);
}

void PointerShow(Machine& pc) {
    InputState& in = Input(pc);
    // The int 33h driver counts its hide calls, so shows and hides must match; mouseShown lets
    // only real changes through.
    if (!in.mousePresent || in.mouseShown) return;
    rt::MouseShow(pc);
    in.mouseShown = true;
}

void PointerHide(Machine& pc) {
    InputState& in = Input(pc);
    if (!in.mousePresent || !in.mouseShown) return;
    rt::MouseHide(pc);
    in.mouseShown = false;
}

void PointerSetShape(Machine& pc, const PointerShape& shape) {
    if (!Input(pc).mousePresent) return;
    rt::MouseTextPointer(pc, shape.type, shape.screenMask, shape.cursorMask);
}

void PointerWaitUp(Machine& pc) {
    // Without a mouse Poll leaves buttons as it is, so the loop could run forever.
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
    // Poll does not touch buttons when there is no mouse, and an old value would end the wait at
    // once.
    in.buttons = 0;
    do {
        in.key = KbdReadKey(pc);
        Poll(pc);
    } while (in.buttons == 0 && in.key == 0);
    // This leaves buttons at 0, so a caller that acts on the click, such as a field or a message
    // box, passes false.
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
