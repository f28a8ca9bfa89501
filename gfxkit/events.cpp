// gfxkit/events.cpp: key reads through int 16h, the mouse through int 33h, and the event loop.
#include "gfxkit/events.h"

namespace gfxkit {

namespace {

using machine::Regs;

Regs MouseCall(machine::Machine& pc, uint16_t function, uint16_t bx = 0) {
    Regs r;
    r.ax = function;
    r.bx = bx;
    pc.Intr(0x33, r);
    return r;
}

bool KeyWaiting(machine::Machine& pc) {
    Regs r;
    r.ax = 0x0100;
    pc.Intr(0x16, r);
    return !r.Zero();
}

// Function 6 for one button: its release count, then the position as function 3 reads it.
bool Released(machine::Machine& pc, uint16_t button) {
    MouseRecord& m = Mouse(pc);
    if (!m.present) return false;
    const Regs r = MouseCall(pc, 6, button);
    m.releases = r.bx;
    MouseReadPosition(pc);
    return r.bx != 0;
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

uint16_t EvtReadKey(machine::Machine& pc) {
    Regs r;
    r.ax = 0x0000;
    pc.Intr(0x16, r);
    return EvtKeyCode(r.ax);
}

uint16_t EvtPeekKey(machine::Machine& pc) { return KeyWaiting(pc) ? EvtReadKey(pc) : 0; }

void MouseReset(machine::Machine& pc) {
    MouseRecord& m = Mouse(pc);
    m.present = 0;
    if (pc.GetVector(0x33).off == 0) return;
    const Regs r = MouseCall(pc, 0);
    if (r.ax == 0) return;
    m.present = 1;
    m.buttons = uint8_t(r.bx);
    m.thresholdX = m.thresholdY = 1;
}

void MouseShow(machine::Machine& pc) {
    if (Mouse(pc).present) MouseCall(pc, 1);
}

void MouseHide(machine::Machine& pc) {
    if (Mouse(pc).present) MouseCall(pc, 2);
}

void MouseReadPosition(machine::Machine& pc) {
    MouseRecord& m = Mouse(pc);
    if (!m.present) return;
    const Regs r = MouseCall(pc, 3);
    m.status = r.bx;
    m.mouseX = r.cx;
    m.mouseY = r.dx;
}

void MouseReadMotion(machine::Machine& pc) {
    MouseRecord& m = Mouse(pc);
    if (!m.present) return;
    const Regs r = MouseCall(pc, 0x0B);
    m.motionX = r.cx;
    m.motionY = r.dx;
}

bool MouseReadRelease(machine::Machine& pc, uint16_t button) {
    MouseRecord& m = Mouse(pc);
    if (!m.present) return false;
    const Regs r = MouseCall(pc, 6, button);
    m.status = r.ax;
    m.releases = r.bx;
    m.mouseX = r.cx;
    m.mouseY = r.dx;
    return r.bx != 0;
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
            if (KeyWaiting(pc)) return EvtReadKey(pc);   // the key poll lets time pass
        } else {
            pc.InputWait(machine::WaitKind::Poll);
            pc.Idle();
        }
    }
}

void EvtInit(machine::Machine& pc) { Mouse(pc).present = 0; }

}  // namespace gfxkit
