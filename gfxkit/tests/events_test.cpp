// Tests of the event stream: keys through the BIOS, button releases through a mouse driver.
#include <gtest/gtest.h>

#include "gfxkit/events.h"
#include "gfxkit/tests/fake_mouse.h"
#include "gfxkit/tests/test_pc.h"

namespace {

using namespace gfxkit;
using gfxtest::FakeMouse;
using gfxtest::TestPc;

TEST(Events, KeyCodesFromKeyWords) {
    const std::vector<std::pair<uint16_t, uint16_t>> table = {
        {0x3B00, 0x3B00}, {0x1E61, 0x61}, {0x011B, 0x1B}, {0x0F00, 0x0F00}, {0x0F09, 0x09}, {0x4800, 0x4800}, {0x53E0, 0xE0}};
    for (auto [word, code] : table) EXPECT_EQ(EvtKeyCode(word), code) << std::hex << word;
}

TEST(Events, WithoutADriverOnlyKeysCount) {
    TestPc t;
    t.Run([&] {
        t.pc.SetVector(0x33, machine::FarPtr{0, 0});
        MouseReset(t.pc);
        EXPECT_EQ(Mouse(t.pc).present, 0);
        t.PushKey(0x3B00);
        EXPECT_EQ(EvtWait(t.pc, 5), 0x3B00);
        t.PushKey(0x1E61);
        EXPECT_EQ(EvtPoll(t.pc, 5), 0x61u);
        EXPECT_EQ(EvtPoll(t.pc, 5), 0u);
        EXPECT_FALSE(MouseLeftDown(t.pc));
    });
}

TEST(Events, AReleaseIsReportedOnceAndAPressNever) {
    TestPc t;
    FakeMouse mouse(t.pc);
    // The button goes down at the 5th driver call and comes up at the 40th.
    mouse.onCall = [&](int call) {
        if (call == 5) mouse.Press(0);
        if (call == 40) mouse.Release(0);
    };
    t.Run([&] {
        MouseReset(t.pc);
        EXPECT_EQ(Mouse(t.pc).present, 1);
        EXPECT_EQ(Mouse(t.pc).buttons, 2);
        EXPECT_EQ(Mouse(t.pc).thresholdX, 1);
        EXPECT_EQ(EvtWait(t.pc, 5), EvtLeftButton);
        EXPECT_GE(mouse.calls, 40);
        mouse.onCall = nullptr;
        t.PushKey(0x1E61);
        EXPECT_EQ(EvtWait(t.pc, 5), 0x61);   // the same release is not seen again
    });
}

TEST(Events, ReleaseCodesAndTheirPriorityOverKeys) {
    struct Case {
        int left, right;
        uint16_t code;
    };
    const std::vector<Case> cases = {{1, 0, EvtLeftButton}, {0, 1, EvtRightButton}, {1, 1, EvtBothButtons}};
    for (const auto& c : cases) {
        TestPc t;
        FakeMouse mouse(t.pc);
        t.Run([&] {
            MouseReset(t.pc);
            mouse.releases[0] = uint16_t(c.left);
            mouse.releases[1] = uint16_t(c.right);
            t.PushKey(0x1C0D);
            EXPECT_EQ(EvtWait(t.pc, 5), c.code);
            EXPECT_EQ(EvtWait(t.pc, 5), 0x0D);   // the key waited in the buffer
        });
    }
}

TEST(Events, WaitForKeysAloneIgnoresTheMouse) {
    TestPc t;
    FakeMouse mouse(t.pc);
    t.Run([&] {
        MouseReset(t.pc);
        mouse.releases[0] = 1;
        t.PushKey(0x2064);
        EXPECT_EQ(EvtWait(t.pc, 4), 0x64);
        EXPECT_EQ(mouse.releases[0], 1);
    });
}

TEST(Events, PollReportsHeldButtonsReleasesAndMotion) {
    TestPc t;
    FakeMouse mouse(t.pc);
    t.Run([&] {
        MouseReset(t.pc);
        mouse.Press(0);
        EXPECT_EQ(EvtPoll(t.pc, 5), 0x00010000u);
        mouse.Press(1);
        EXPECT_EQ(EvtPoll(t.pc, 5) >> 16, 0x03u);
        mouse.Release(1);
        EXPECT_EQ(EvtPoll(t.pc, 5) >> 16, 0x08u);
        mouse.Release(0);
        EXPECT_EQ(EvtPoll(t.pc, 5) >> 16, 0x04u);
        mouse.y = 30;
        EXPECT_EQ(EvtPoll(t.pc, 2) >> 16, 0x20u);
        mouse.x = 9;
        EXPECT_EQ(EvtPoll(t.pc, 3) >> 16, 0x40u);
        EXPECT_EQ(MouseVerticalDelta(t.pc), 0);
        mouse.y = 20;
        EXPECT_EQ(MouseVerticalDelta(t.pc), 10);
    });
}

TEST(Events, MotionEventsWhenAskedFor) {
    TestPc t;
    FakeMouse mouse(t.pc);
    mouse.x = 100, mouse.y = 100;
    mouse.onCall = [&](int call) {
        if (call == 10) mouse.y = 98;
    };
    t.Run([&] {
        MouseReset(t.pc);
        EXPECT_EQ(EvtWait(t.pc, 2), EvtMouseUp);
    });
}

}  // namespace
