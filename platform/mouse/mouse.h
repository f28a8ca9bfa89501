// platform/mouse/mouse.h: the mouse driver (int 33h) and the host's side of the mouse.
#pragma once

#include <array>
#include <cstdint>

#include "platform/devices/render.h"
#include "platform/machine/machine.h"

namespace mouse {

// A two-button mouse and its driver. The host moves it and presses its buttons; programs see it
// only through int 33h. Its pointer is drawn by the renderer over the picture (View), never into
// video memory.
class MouseDriver {
public:
    explicit MouseDriver(machine::Machine& pc);
    MouseDriver(const MouseDriver&) = delete;
    MouseDriver& operator=(const MouseDriver&) = delete;

    // Points int 33h at the driver, as loading MOUSE.COM would.
    void Install();
    bool Installed() const { return installed_; }

    // ---- the host's side ----
    // To a point of the driver's virtual screen (640 across; text cells are 8x8), as far as the
    // driver's range lets it go. The motion counters count the move in mickeys.
    void MoveTo(int x, int y);
    // By a motion in mickeys, as a relative pointing device reports it.
    void MoveBy(int mickeysX, int mickeysY);
    // Button 0 left, 1 right.
    void Button(int index, bool down);
    int X() const { return x_; }
    int Y() const { return y_; }

    // The pointer as the screen shows it now.
    devices::PointerView View() const;
    // A program has read the motion counters since the driver was last reset: it steers by the
    // mouse's motion, shown pointer or not.
    bool MotionRead() const { return motionRead_; }

private:
    struct ButtonCounts {
        uint16_t presses = 0, releases = 0;
        int pressX = 0, pressY = 0, releaseX = 0, releaseY = 0;
    };

    void Service(machine::Regs& r);
    void Reset();
    void Poll();
    void Clamp();
    void ReportPosition(machine::Regs& r, int x, int y) const;
    void ButtonCount(machine::Regs& r, bool presses);
    void SetRange(int low, int high, int& min, int& max);
    void SetGraphicsPointer(machine::Regs& r);
    void Motion(machine::Regs& r);
    bool TextMode() const;

    machine::Machine& pc_;
    bool installed_ = false;
    int x_ = 320, y_ = 100;
    int minX_ = 0, maxX_ = 639, minY_ = 0, maxY_ = 199;
    int columnsStep_ = 8, rowsStep_ = 8;     // the grid positions are reported on in the mode
    uint8_t buttons_ = 0;
    std::array<ButtonCounts, 2> counts_{};
    int mickeysX_ = 0, mickeysY_ = 0;        // since the last read of the motion counters
    bool motionRead_ = false;
    int restX_ = 0, restY_ = 0;              // mickeys not yet a whole pixel
    int ratioX_ = 8, ratioY_ = 16;           // mickeys per 8 pixels
    int shown_ = -1;                         // the driver's pointer flag: 0 shown, below 0 hidden
    uint16_t textScreenMask_ = 0x77FF, textCursorMask_ = 0x7700;
    std::array<uint16_t, 16> screenMask_{}, cursorMask_{};
    int hotX_ = 0, hotY_ = 0;
    uint64_t serial_ = 0, seen_ = 0;         // host events so far, and when a program last looked
};

}  // namespace mouse
