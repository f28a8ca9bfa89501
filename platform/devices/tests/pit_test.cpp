// Tests of the interval timer as a program reads it: channel 0's counter, latched after a known
// number of clocks, through each access mode.
#include <gtest/gtest.h>

#include <vector>

#include "platform/devices/pit.h"

namespace {

struct LatchCase {
    const char* what;
    int control;                 // written to 43h first; -1 leaves the BIOS's mode 3 of 65536
    std::vector<uint8_t> count;  // then written to 40h
    uint64_t clocks;             // time from loading to the latch
    int reads;                   // bytes read from 40h after the latch
    uint16_t expected;           // low byte first
};

const LatchCase kLatchCases[] = {
    {"mode 3 counts down by two", -1, {}, 1000, 2, 0xF830},
    {"mode 3, into its second half", 0x36, {0xE8, 0x03}, 700, 2, 600},
    {"mode 3, odd count: the first step is one", 0x36, {0xE9, 0x03}, 1, 2, 1000},
    {"mode 3, odd count: the low half steps by three first", 0x36, {0xE9, 0x03}, 502, 2, 998},
    {"mode 2 counts down by one", 0x34, {0x00, 0x10}, 0x234, 2, 0x0DCC},
    {"mode 2 reloads after its period", 0x34, {0x00, 0x10}, 0x1001, 2, 0x0FFF},
    {"low byte only", 0x14, {0xC8}, 50, 1, 150},
    {"high byte only", 0x24, {0x10}, 0x123, 1, 0x0E},
    {"mode 0 runs on past zero", 0x30, {0x10, 0x00}, 0x20, 2, 0xFFF0},
};

TEST(Pit, ChannelZeroLatchedAfterAKnownTime) {
    for (const LatchCase& c : kLatchCases) {
        machine::Machine pc;
        devices::Pit pit(pc);
        if (c.control >= 0) pc.Out8(0x43, uint8_t(c.control));
        for (uint8_t b : c.count) pc.Out8(0x40, b);
        pc.SetNow(pc.Now() + c.clocks);
        pc.Out8(0x43, 0x00);                    // latch channel 0
        pc.SetNow(pc.Now() + 77);               // the latch holds while time goes on
        pc.Out8(0x43, 0x00);                    // and a second latch before the read changes nothing
        uint16_t got = pc.In8(0x40);
        if (c.reads == 2) got = uint16_t(got | pc.In8(0x40) << 8);
        EXPECT_EQ(got, c.expected) << c.what;
    }
}

TEST(Pit, AfterTheLatchIsReadTheCounterRunsOn) {
    machine::Machine pc;
    devices::Pit pit(pc);
    pc.Out8(0x43, 0x34);
    pc.Out8(0x40, 0x00);
    pc.Out8(0x40, 0x20);                        // 2000h
    pc.SetNow(pc.Now() + 0x100);
    pc.Out8(0x43, 0x00);
    const uint8_t low = pc.In8(0x40), high = pc.In8(0x40);
    EXPECT_EQ(low | high << 8, 0x1F00);
    pc.SetNow(pc.Now() + 0x100);
    // Unlatched, each byte is the count at its own read, and a port read takes a clock.
    const uint8_t liveLow = pc.In8(0x40), liveHigh = pc.In8(0x40);
    EXPECT_EQ(liveLow, 0xFD);    // 2000h - 203h
    EXPECT_EQ(liveHigh, 0x1D);   // 2000h - 204h
}

}  // namespace
