// Tests of the mouse driver: reset, show and hide, position on the mode's grid, button counts,
// motion counters, ranges, text pointer masks, and when a read counts as a poll.
#include <gtest/gtest.h>

#include "platform/bios/bios.h"
#include "platform/bios/video.h"
#include "platform/devices/video.h"
#include "platform/mouse/mouse.h"

namespace {

// Exercises the mouse driver from both ends: the host side moves and clicks through MoveTo, MoveBy
// and Button, the program side asks through int 33h, and the tests compare the returned registers
// or View(). CountingHost only counts InputWait calls, which tells a poll from a read that found
// something new. MousePc wires machine, video and driver together with the BIOS in place, and each
// test builds its own, so no state carries over. A test issues function 0 before it moves the
// pointer, so it starts from the driver's reset state.
struct CountingHost : machine::HostLink {
    int waits = 0;
    uint64_t NextDue(uint64_t) override { return UINT64_MAX; }
    void Sync(machine::Machine&) override {}
    void InputWait(machine::Machine&, machine::WaitKind) override { ++waits; }
};

struct MousePc {
    // The host is attached last, so nothing the installs do can add to its count of waits.
    explicit MousePc(devices::Adapter a = devices::Adapter::Vga) : video(pc, a), mouse(pc) {
        bios::InstallCoreBios(pc, 0);
        bios::InstallVideoBios(pc, video);
        mouse.Install();
        pc.SetHost(&host);
    }
    machine::Regs Int33(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
        machine::Regs r;
        r.ax = ax, r.bx = bx, r.cx = cx, r.dx = dx;
        pc.Intr(0x33, r);
        return r;
    }
    machine::Machine pc;
    devices::Video video;
    mouse::MouseDriver mouse;
    CountingHost host;
};

TEST(Mouse, ResetHidesAndCountsShowAndHide) {
    MousePc m;
    const machine::Regs r = m.Int33(0);
    EXPECT_EQ(r.ax, 0xFFFF);
    EXPECT_EQ(r.bx, 2);
    EXPECT_FALSE(m.mouse.View().shown);
    m.Int33(1);
    m.Int33(1);
    EXPECT_TRUE(m.mouse.View().shown);
    m.Int33(2);
    EXPECT_FALSE(m.mouse.View().shown);  // show twice, hide once: hidden, the flag stops at 0
    m.Int33(2);
    m.Int33(1);
    EXPECT_FALSE(m.mouse.View().shown);  // hidden twice needs two shows
    m.Int33(1);
    EXPECT_TRUE(m.mouse.View().shown);
    m.Int33(0);
    EXPECT_FALSE(m.mouse.View().shown);
}

TEST(Mouse, PositionOnTheGridOfTheMode) {
    struct Case {
        uint16_t mode;   // set with int 10h, or 1112h for 50 lines
        int x, y;        // where the host puts the pointer
        uint16_t cx, dx; // what function 3 reports
    };
    // Positions are clamped first, then rounded down to the grid. In mode 3 the point 700,300
    // becomes 639,199 and reports 79 * 8 = 632 and 24 * 8 = 192. Forty columns step by 16, so 639
    // gives 39 * 16 = 624; mode 0Dh steps by 2 across, so 301 gives 300.
    const Case cases[] = {
        {0x0003, 0, 0, 0, 0},        {0x0003, 639, 199, 632, 192}, {0x0003, 700, 300, 632, 192},
        {0x0001, 639, 100, 624, 96}, {0x0006, 639, 199, 639, 199}, {0x000D, 301, 7, 300, 7},
        {0x1112, 639, 399, 632, 392}, {0x0010, 100, 349, 100, 349},
    };
    for (const Case& c : cases) {
        MousePc m;
        machine::Regs v;
        // The whole AX comes from the table: 0003h is AH 0 with mode 3, while 1112h is AH 11h,
        // which loads the 8x8 font into the text mode already up.
        v.ax = c.mode;
        m.pc.Intr(0x10, v);
        m.Int33(0);
        m.mouse.MoveTo(c.x, c.y);
        const machine::Regs r = m.Int33(3);
        EXPECT_EQ(r.cx, c.cx) << std::hex << c.mode;
        EXPECT_EQ(r.dx, c.dx) << std::hex << c.mode;
    }
}

TEST(Mouse, ButtonCountsAreClearedByReading) {
    MousePc m;
    m.Int33(0);
    m.mouse.MoveTo(100, 50);
    m.mouse.Button(0, true);
    m.mouse.MoveTo(200, 60);
    m.mouse.Button(0, false);
    m.mouse.Button(0, true);
    // Bit 0 is the left button, still held because the last event was its second press.
    EXPECT_EQ(m.Int33(3).bx, 1);
    machine::Regs r = m.Int33(5, 0);
    EXPECT_EQ(r.ax, 1);
    EXPECT_EQ(r.bx, 2);
    EXPECT_EQ(r.cx, 200);  // where the last press happened
    // The press was at Y 60, which lies in the text row starting at 7 * 8 = 56.
    EXPECT_EQ(r.dx, 56);
    EXPECT_EQ(m.Int33(5, 0).bx, 0);
    r = m.Int33(6, 0);
    // Presses and releases are counted apart, so reading the presses left this one release in
    // place.
    EXPECT_EQ(r.bx, 1);
    EXPECT_EQ(r.cx, 200);
    EXPECT_EQ(m.Int33(6, 0).bx, 0);
    EXPECT_EQ(m.Int33(6, 1).bx, 0);
    m.mouse.Button(1, true);
    m.mouse.Button(1, false);
    EXPECT_EQ(m.Int33(6, 1).bx, 1);
    EXPECT_EQ(m.Int33(6, 7).bx, 0);  // no such button
}

TEST(Mouse, MotionCountersInMickeys) {
    MousePc m;
    m.Int33(0);
    m.mouse.MoveTo(312, 104);  // from the centre: 8 pixels left, 4 down
    machine::Regs r = m.Int33(0x0B);
    EXPECT_EQ(int16_t(r.cx), -8);
    // Down the screen 16 mickeys make 8 pixels, so 4 pixels count 8; across it is one mickey to a
    // pixel.
    EXPECT_EQ(int16_t(r.dx), 8);
    r = m.Int33(0x0B);
    EXPECT_EQ(r.cx, 0);
    EXPECT_EQ(r.dx, 0);
    m.mouse.MoveBy(5, -7);
    m.mouse.MoveBy(5, -9);
    r = m.Int33(0x0B);
    EXPECT_EQ(int16_t(r.cx), 10);
    EXPECT_EQ(int16_t(r.dx), -16);
    EXPECT_EQ(m.mouse.X(), 322);
    // Half pixels carry over between moves: -7 and -9 mickeys are 3.5 and 4.5 pixels, together
    // exactly 8 up from 104. Dropping the remainder of each move would end at 97.
    EXPECT_EQ(m.mouse.Y(), 96);
    m.mouse.MoveTo(0, 0);
    m.mouse.MoveTo(-50, 0);  // against the edge: the counters still see the hand move
    EXPECT_EQ(int16_t(m.Int33(0x0B).cx), -322 - 50);
}

TEST(Mouse, AProgramThatReadsTheMotionCountersIsKnownUntilTheNextReset) {
    MousePc m;
    m.Int33(0);
    m.Int33(3);
    EXPECT_FALSE(m.mouse.MotionRead()) << "buttons and place alone";
    m.Int33(0x0B);
    EXPECT_TRUE(m.mouse.MotionRead());
    EXPECT_FALSE(m.mouse.View().shown) << "with its pointer hidden";
    m.Int33(0);
    EXPECT_FALSE(m.mouse.MotionRead()) << "the next program's reset";
}

TEST(Mouse, RangesClampThePointer) {
    MousePc m;
    m.Int33(0);
    m.Int33(7, 0, 400, 100);  // swapped limits are put in order
    m.Int33(8, 0, 20, 40);
    m.mouse.MoveTo(0, 199);
    machine::Regs r = m.Int33(3);
    // X stops at the low limit 100, and the report rounds that down to 96, so a reported position
    // can lie below the range.
    EXPECT_EQ(r.cx, 96);
    EXPECT_EQ(r.dx, 40);
    m.Int33(4, 0, 600, 0);
    r = m.Int33(3);
    EXPECT_EQ(r.cx, 400);
    // Function 4 is clamped too: Y 0 becomes 20, reported as 16.
    EXPECT_EQ(r.dx, 16);
}

TEST(Mouse, TextPointerMasks) {
    MousePc m;
    m.Int33(0);
    m.Int33(0x0A, 0, 0x7700, 0x0F04);
    m.Int33(1);
    const devices::PointerView v = m.mouse.View();
    EXPECT_TRUE(v.shown);
    EXPECT_TRUE(v.textMode);
    EXPECT_EQ(v.textScreenMask, 0x7700);
    EXPECT_EQ(v.textCursorMask, 0x0F04);
}

TEST(Mouse, AReadThatFindsNothingNewIsAPoll) {
    MousePc m;
    m.Int33(0);
    m.mouse.MoveTo(10, 10);
    m.Int33(3);
    EXPECT_EQ(m.host.waits, 0);
    const uint64_t before = m.pc.Now();
    m.Int33(3);
    // The counters still hold the earlier move, yet this read is a poll as well: what matters is
    // whether the host did anything since the program last looked, whichever function looked.
    m.Int33(0x0B);
    EXPECT_EQ(m.host.waits, 2);
    EXPECT_GT(m.pc.Now(), before);  // polling lets time pass
    m.mouse.Button(0, true);
    // No release has happened, but the press is a host event not yet looked at, so this is no
    // poll.
    m.Int33(6, 0);
    EXPECT_EQ(m.host.waits, 2);
}

}  // namespace
