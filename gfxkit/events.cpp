// gfxkit/events.cpp: key reads through int 16h, the mouse through int 33h, and the event loop.
#include "gfxkit/events.h"

#include "platform/runtime/input.h"

namespace gfxkit {

namespace {

// Function 6 for one button: its release count, then the position as function 3 reads it.
bool Released(machine::Machine& pc, uint16_t button) {
    MouseRecord& m = Mouse(pc);
    if (!m.present) return false;
    m.releases = rt::MouseReleases(pc, button).count;
    MouseReadPosition(pc);
    return m.releases != 0;
}

uint16_t ButtonEvent(uint16_t released) {
    if (released == 1) return EvtLeftButton;
    if (released == 2) return EvtRightButton;
    if (released == 3) return EvtBothButtons;
    return 0;
}

// Motion since the call began, by at least the thresholds: up, down, left, right in that order.
uint16_t MotionEvent(machine::Machine& pc, uint16_t startX, uint16_t startY) {
    MouseReadPosition(pc);
    const MouseRecord& m = Mouse(pc);
    const int dy = int(m.mouseY) - int(startY), dx = int(m.mouseX) - int(startX);
    if (dy <= -int(m.thresholdY) && dy != 0) return EvtMouseUp;
    if (dy >= int(m.thresholdY) && dy != 0) return EvtMouseDown;
    if (dx <= -int(m.thresholdX) && dx != 0) return EvtMouseLeft;
    if (dx >= int(m.thresholdX) && dx != 0) return EvtMouseRight;
    return 0;
}

}  // namespace

MouseRecord& Mouse(machine::Machine& pc) { return pc.State<MouseRecord>(); }

uint16_t EvtKeyCode(uint16_t word) { return (word & 0xFF) ? uint16_t(word & 0xFF) : uint16_t(word & 0xFF00); }

uint16_t EvtReadKey(machine::Machine& pc) { return EvtKeyCode(rt::ReadKeyWord(pc)); }

uint16_t EvtPeekKey(machine::Machine& pc) { return rt::KeyPressed(pc) ? EvtReadKey(pc) : 0; }

void MouseReset(machine::Machine& pc) {
    MouseRecord& m = Mouse(pc);
    m.present = 0;
    if (pc.GetVector(0x33).off == 0) return;
    machine::Regs r;   // function 0, the reset: a driver answers with AX nonzero
    pc.Intr(0x33, r);
    if (r.ax == 0) return;
    m.present = 1;
    m.buttons = uint8_t(r.bx);
    m.thresholdX = m.thresholdY = 1;
}

void MouseShow(machine::Machine& pc) {
    if (Mouse(pc).present) rt::MouseShow(pc);
}

void MouseHide(machine::Machine& pc) {
    if (Mouse(pc).present) rt::MouseHide(pc);
}

void MouseReadPosition(machine::Machine& pc) {
    MouseRecord& m = Mouse(pc);
    if (!m.present) return;
    const rt::MouseState now = rt::MouseGet(pc);
    m.status = now.buttons;
    m.mouseX = now.x;
    m.mouseY = now.y;
}

void MouseReadMotion(machine::Machine& pc) {
    MouseRecord& m = Mouse(pc);
    if (!m.present) return;
    int16_t dx = 0, dy = 0;
    rt::MouseMotion(pc, dx, dy);
    m.motionX = uint16_t(dx);
    m.motionY = uint16_t(dy);
}

bool MouseReadRelease(machine::Machine& pc, uint16_t button) {
    MouseRecord& m = Mouse(pc);
    if (!m.present) return false;
    const rt::MouseButtonCount c = rt::MouseReleases(pc, button);
    m.status = c.buttons;
    m.releases = c.count;
    m.mouseX = c.x;
    m.mouseY = c.y;
    return c.count != 0;
}

bool MouseLeftDown(machine::Machine& pc) {
    MouseReadPosition(pc);
    return Mouse(pc).present && (Mouse(pc).status & kMouseLeft);
}

bool MouseRightDown(machine::Machine& pc) {
    MouseReadPosition(pc);
    return Mouse(pc).present && (Mouse(pc).status & kMouseRight);
}

bool MouseLeftReleased(machine::Machine& pc) { return Released(pc, 0); }
bool MouseRightReleased(machine::Machine& pc) { return Released(pc, 1); }

int16_t MouseVerticalDelta(machine::Machine& pc) {
    MouseRecord& m = Mouse(pc);
    if (!m.present) return 0;
    const uint16_t old = m.mouseY;
    MouseReadPosition(pc);
    return int16_t(old - m.mouseY);
}

uint16_t MouseReleasedButtons(machine::Machine& pc) {
    uint16_t bits = MouseLeftReleased(pc) ? 1 : 0;
    if (MouseRightReleased(pc)) bits |= 2;
    return bits;
}

uint32_t EvtPoll(machine::Machine& pc, uint16_t flags) {
    const uint16_t key = (flags & EvtKeys) ? EvtPeekKey(pc) : 0;
    MouseRecord& m = Mouse(pc);
    const uint16_t startX = m.mouseX, startY = m.mouseY;   // motion counts from the start of the call
    uint16_t bits = 0;
    if ((flags & EvtButtons) && m.present) {
        if (MouseLeftReleased(pc)) bits = 0x04;
        else if (MouseRightReleased(pc)) bits = 0x08;
        else bits = uint16_t((m.status & kMouseLeft ? 0x01 : 0) | (m.status & kMouseRight ? 0x02 : 0));
    }
    if ((flags & EvtMotion) && m.present) {
        MouseReadPosition(pc);
        if (m.mouseX != startX) bits |= 0x40;
        if (m.mouseY != startY) bits |= 0x20;
    }
    return uint32_t(bits) << 16 | key;
}

uint16_t EvtWait(machine::Machine& pc, uint16_t flags) {
    MouseReadPosition(pc);
    MouseReadMotion(pc);
    const MouseRecord& m = Mouse(pc);
    if (!m.present || !(flags & (EvtButtons | EvtMotion))) return EvtReadKey(pc);
    const uint16_t startX = m.mouseX, startY = m.mouseY;
    for (;;) {
        uint16_t event = (flags & EvtButtons) ? ButtonEvent(MouseReleasedButtons(pc)) : 0;
        if (!event && (flags & EvtMotion)) event = MotionEvent(pc, startX, startY);
        if (event) return event;
        if (flags & EvtKeys) {
            if (rt::KeyPressed(pc)) return EvtReadKey(pc);   // the key poll lets time pass
        } else {
            pc.InputWait(machine::WaitKind::Poll);
            pc.Idle();
        }
    }
}

void EvtInit(machine::Machine& pc) { Mouse(pc).present = 0; }

}  // namespace gfxkit
