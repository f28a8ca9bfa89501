// platform/runtime/input.cpp: int 16h, int 33h and the tick count.
#include "platform/runtime/input.h"

namespace rt {

namespace {

using machine::FarPtr;
using machine::Machine;
using machine::Regs;

constexpr uint8_t kIret = 0xCF;

// The registers come back whole because KeyPressed needs the zero flag as well as AX.
Regs Keyboard(Machine& pc, uint8_t function) {
    Regs r;
    r.SetAH(function);
    pc.Intr(0x16, r);
    return r;
}

Regs Mouse(Machine& pc, uint16_t function, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
    Regs r;
    r.ax = function;
    r.bx = bx;
    r.cx = cx;
    r.dx = dx;
    // Without a driver the vector may lead nowhere, so the interrupt is not raised and zeros stand
    // for "no buttons, no movement".
    if (MouseDriverPresent(pc)) pc.Intr(0x33, r);
    else r.ax = r.bx = r.cx = r.dx = 0;
    return r;
}

// Functions 5 and 6 return the button state in AX, the count in BX and the position in CX and DX,
// the order of the fields.
MouseButtonCount ButtonCount(const Regs& r) { return MouseButtonCount{r.ax, r.bx, r.cx, r.dx}; }

}  // namespace

uint16_t ReadKeyWord(Machine& pc, bool extended) { return Keyboard(pc, extended ? 0x10 : 0x00).ax; }

bool KeyPressed(Machine& pc, uint16_t* key, bool extended) {
    const Regs r = Keyboard(pc, extended ? 0x11 : 0x01);
    // The BIOS sets the zero flag when no key waits; key is then left unwritten.
    if (r.Zero()) return false;
    if (key != nullptr) *key = r.ax;
    return true;
}

uint16_t ShiftFlags(Machine& pc, bool extended) {
    const Regs r = Keyboard(pc, extended ? 0x12 : 0x02);
    // Function 02h defines only AL, so AH is cut off; 12h fills both halves.
    return extended ? r.ax : r.AL();
}

bool StuffKey(Machine& pc, uint16_t key) {
    Regs r;
    r.SetAH(0x05);
    r.cx = key;
    pc.Intr(0x16, r);
    return r.AL() == 0;
}

bool MouseDriverPresent(Machine& pc) {
    const FarPtr v = pc.GetVector(0x33);
    // A vector that points at a bare IRET is a stub that returns at once, so it counts as no
    // driver.
    return !v.IsNil() && pc.mem.Byte(v) != kIret;
}

uint16_t MouseReset(Machine& pc) {
    const Regs r = Mouse(pc, 0x0000);
    // BX holds the button count only when AX is FFFFh, the sign that a driver answered.
    return r.ax == 0xFFFF ? r.bx : 0;
}

void MouseShow(Machine& pc) { Mouse(pc, 0x0001); }
void MouseHide(Machine& pc) { Mouse(pc, 0x0002); }

MouseState MouseGet(Machine& pc) {
    const Regs r = Mouse(pc, 0x0003);
    return MouseState{r.bx, r.cx, r.dx};
}

void MouseMoveTo(Machine& pc, uint16_t x, uint16_t y) { Mouse(pc, 0x0004, 0, x, y); }

MouseButtonCount MousePresses(Machine& pc, uint16_t button) { return ButtonCount(Mouse(pc, 0x0005, button)); }
MouseButtonCount MouseReleases(Machine& pc, uint16_t button) { return ButtonCount(Mouse(pc, 0x0006, button)); }

void MouseXRange(Machine& pc, uint16_t min, uint16_t max) { Mouse(pc, 0x0007, 0, min, max); }
void MouseYRange(Machine& pc, uint16_t min, uint16_t max) { Mouse(pc, 0x0008, 0, min, max); }

void MouseTextPointer(Machine& pc, uint16_t type, uint16_t screenMask, uint16_t pointerMask) {
    Mouse(pc, 0x000A, type, screenMask, pointerMask);
}

void MouseMotion(Machine& pc, int16_t& dx, int16_t& dy) {
    const Regs r = Mouse(pc, 0x000B);
    // The counts are signed: FFFEh in CX means 2 to the left.
    dx = int16_t(r.cx);
    dy = int16_t(r.dx);
}

uint32_t Ticks(Machine& pc) { return pc.TickCount(); }

}  // namespace rt
