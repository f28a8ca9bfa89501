// platform/mouse/mouse.cpp: int 33h, the mouse driver: reset, pointer, position, buttons, counters, ranges.
#include "platform/mouse/mouse.h"

#include <algorithm>

namespace mouse {

using machine::kDataSeg;
using machine::Regs;

namespace {
constexpr uint16_t kButtonCount = 2;

// The driver's default graphics pointer: an arrow with its hot spot at the tip.
constexpr std::array<uint16_t, 16> kArrowScreen = {0x3FFF, 0x1FFF, 0x0FFF, 0x07FF, 0x03FF, 0x01FF, 0x00FF, 0x007F,
                                                   0x003F, 0x001F, 0x01FF, 0x10FF, 0x30FF, 0xF87F, 0xF87F, 0xFC7F};
constexpr std::array<uint16_t, 16> kArrowCursor = {0x0000, 0x4000, 0x6000, 0x7000, 0x7800, 0x7C00, 0x7E00, 0x7F00,
                                                   0x7F80, 0x7C00, 0x6C00, 0x4600, 0x0600, 0x0300, 0x0300, 0x0000};
}  // namespace

MouseDriver::MouseDriver(machine::Machine& pc) : pc_(pc), screenMask_(kArrowScreen), cursorMask_(kArrowCursor) {}

void MouseDriver::Install() {
    installed_ = true;
    pc_.SetVector(0x33, pc_.AddPlatformService("int 33h", [this](Regs& r) { Service(r); }));
}

bool MouseDriver::TextMode() const {
    const uint8_t mode = pc_.mem.Byte(kDataSeg, 0x0049) & 0x7F;
    return mode <= 3 || mode == 7;
}

void MouseDriver::Clamp() {
    x_ = std::clamp(x_, minX_, maxX_);
    y_ = std::clamp(y_, minY_, maxY_);
}

void MouseDriver::MoveTo(int x, int y) {
    mickeysX_ += (x - x_) * ratioX_ / 8;
    mickeysY_ += (y - y_) * ratioY_ / 8;
    x_ = x;
    y_ = y;
    Clamp();
    ++serial_;
}

void MouseDriver::MoveBy(int mickeysX, int mickeysY) {
    mickeysX_ += mickeysX;
    mickeysY_ += mickeysY;
    restX_ += mickeysX * 8;
    restY_ += mickeysY * 8;
    x_ += restX_ / ratioX_;
    y_ += restY_ / ratioY_;
    restX_ %= ratioX_;
    restY_ %= ratioY_;
    Clamp();
    ++serial_;
}

void MouseDriver::Button(int index, bool down) {
    if (index < 0 || index >= kButtonCount) return;
    const uint8_t bit = uint8_t(1 << index);
    if (((buttons_ & bit) != 0) == down) return;
    buttons_ = down ? uint8_t(buttons_ | bit) : uint8_t(buttons_ & ~bit);
    ButtonCounts& c = counts_[size_t(index)];
    if (down) {
        ++c.presses;
        c.pressX = x_, c.pressY = y_;
    } else {
        ++c.releases;
        c.releaseX = x_, c.releaseY = y_;
    }
    ++serial_;
}

devices::PointerView MouseDriver::View() const {
    devices::PointerView v;
    v.shown = installed_ && shown_ == 0;
    v.x = x_;
    v.y = y_;
    v.textMode = TextMode();
    v.textScreenMask = textScreenMask_;
    v.textCursorMask = textCursorMask_;
    v.screenMask = screenMask_;
    v.cursorMask = cursorMask_;
    v.hotX = hotX_;
    v.hotY = hotY_;
    return v;
}

// The virtual screen of the mode the reset finds: 640 across; in text 8 pixels a cell and as many
// rows as the data area says; positions are reported on the grid of the mode's cells or pixels.
void MouseDriver::Reset() {
    const uint8_t mode = pc_.mem.Byte(kDataSeg, 0x0049) & 0x7F;
    const uint8_t rowsByte = pc_.mem.Byte(kDataSeg, 0x0084);
    const int rows = rowsByte == 0 ? 25 : rowsByte + 1;
    int height = 200;
    if (TextMode()) height = rows * 8;
    if (mode == 0x0F || mode == 0x10) height = 350;
    if (mode == 0x11 || mode == 0x12) height = 480;
    const bool forty = mode <= 1;
    columnsStep_ = TextMode() ? (forty ? 16 : 8) : (mode == 4 || mode == 5 || mode == 0x0D || mode == 0x13) ? 2 : 1;
    rowsStep_ = TextMode() ? 8 : 1;
    minX_ = 0, maxX_ = 639, minY_ = 0, maxY_ = height - 1;
    x_ = 320, y_ = height / 2;
    shown_ = -1;
    counts_ = {};
    mickeysX_ = mickeysY_ = restX_ = restY_ = 0;
    motionRead_ = false;
    ratioX_ = 8, ratioY_ = 16;
    textScreenMask_ = 0x77FF, textCursorMask_ = 0x7700;
    screenMask_ = kArrowScreen, cursorMask_ = kArrowCursor;
    hotX_ = hotY_ = 0;
}

// A read that finds nothing new since the program last looked is a poll: the host may deliver
// input, and a little virtual time passes, so a program waiting on the mouse moves on.
void MouseDriver::Poll() {
    if (serial_ == seen_) {
        pc_.InputWait(machine::WaitKind::Poll);
        pc_.Idle();
    }
    seen_ = serial_;
}

void MouseDriver::ReportPosition(Regs& r, int x, int y) const {
    r.cx = uint16_t(x - x % columnsStep_);
    r.dx = uint16_t(y - y % rowsStep_);
}

void MouseDriver::ButtonCount(Regs& r, bool presses) {
    Poll();
    const uint16_t index = r.bx;
    r.ax = buttons_;
    if (index >= kButtonCount) {
        r.bx = 0;
        return;
    }
    ButtonCounts& c = counts_[index];
    r.bx = presses ? c.presses : c.releases;
    ReportPosition(r, presses ? c.pressX : c.releaseX, presses ? c.pressY : c.releaseY);
    (presses ? c.presses : c.releases) = 0;
}

void MouseDriver::SetRange(int low, int high, int& min, int& max) {
    min = std::min(low, high);
    max = std::max(low, high);
    Clamp();
}

void MouseDriver::SetGraphicsPointer(Regs& r) {
    hotX_ = int16_t(r.bx);
    hotY_ = int16_t(r.cx);
    const machine::FarPtr masks{r.dx, r.es};
    for (uint16_t i = 0; i < 16; ++i) {
        screenMask_[i] = pc_.mem.Word(masks + uint16_t(i * 2));
        cursorMask_[i] = pc_.mem.Word(masks + uint16_t(32 + i * 2));
    }
}

void MouseDriver::Motion(Regs& r) {
    Poll();
    r.cx = uint16_t(int16_t(mickeysX_));
    r.dx = uint16_t(int16_t(mickeysY_));
    mickeysX_ = mickeysY_ = 0;
    motionRead_ = true;
}

void MouseDriver::Service(Regs& r) {
    switch (r.ax) {
    case 0x0000:
    case 0x0021:
        Reset();
        r.ax = 0xFFFF;
        r.bx = kButtonCount;
        break;
    case 0x0001:
        if (shown_ < 0) ++shown_;
        break;
    case 0x0002: --shown_; break;
    case 0x0003:
        Poll();
        r.bx = buttons_;
        ReportPosition(r, x_, y_);
        break;
    case 0x0004:
        x_ = int16_t(r.cx);
        y_ = int16_t(r.dx);
        Clamp();
        break;
    case 0x0005: ButtonCount(r, true); break;
    case 0x0006: ButtonCount(r, false); break;
    case 0x0007: SetRange(int16_t(r.cx), int16_t(r.dx), minX_, maxX_); break;
    case 0x0008: SetRange(int16_t(r.cx), int16_t(r.dx), minY_, maxY_); break;
    case 0x0009: SetGraphicsPointer(r); break;
    case 0x000A:
        if (r.bx == 0) textScreenMask_ = r.cx, textCursorMask_ = r.dx;
        break;
    case 0x000B: Motion(r); break;
    case 0x000F:
        ratioX_ = std::max<int>(1, r.cx & 0x7FFF);
        ratioY_ = std::max<int>(1, r.dx & 0x7FFF);
        break;
    case 0x0024:
        r.bx = 0x0626;  // driver version 6.26
        r.cx = 0x0400;  // a PS/2 mouse
        break;
    default: break;
    }
}

}  // namespace mouse
