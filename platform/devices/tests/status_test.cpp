// Tests of the status port: its retrace bits change as a program reads them, so waits for a
// horizontal or vertical retrace end, on every adapter.
#include <gtest/gtest.h>

#include <functional>

#include "platform/devices/video.h"

namespace {

using devices::Adapter;

// Reads the port until the bit has the value, as a program's wait loop does; false if it never does.
bool WaitFor(machine::Machine& pc, uint16_t port, uint8_t bit, bool value) {
    for (int reads = 0; reads < 100000; ++reads) {
        if (((pc.In8(port) & bit) != 0) == value) return true;
    }
    return false;
}

TEST(StatusPort, RetraceWaitsEnd) {
    struct Case {
        Adapter adapter;
        uint16_t port;
        uint8_t bits;  // 01h display disabled, 08h vertical retrace (MDA: video dots)
    };
    const Case cases[] = {{Adapter::Cga, 0x3DA, 0x09}, {Adapter::Mcga, 0x3DA, 0x09}, {Adapter::Ega, 0x3DA, 0x09},
                          {Adapter::Vga, 0x3DA, 0x09}, {Adapter::Mda, 0x3BA, 0x09}};
    for (const Case& c : cases) {
        machine::Machine pc;
        devices::Video video(pc, c.adapter);
        for (uint8_t bit : {uint8_t(0x01), uint8_t(0x08)}) {
            for (int round = 0; round < 3; ++round) {
                // The snow-free write: wait while a retrace is on, then until the next begins.
                EXPECT_TRUE(WaitFor(pc, c.port, bit, false)) << devices::AdapterName(c.adapter) << " bit " << int(bit);
                EXPECT_TRUE(WaitFor(pc, c.port, bit, true)) << devices::AdapterName(c.adapter) << " bit " << int(bit);
            }
        }
    }
}

TEST(StatusPort, AbsentAdaptersFloat) {
    machine::Machine pc;
    devices::Video cga(pc, Adapter::Cga);
    EXPECT_EQ(pc.In8(0x3BA), 0xFF);
    EXPECT_EQ(pc.In8(0x3B5), 0xFF);
    machine::Machine pc2;
    devices::Video mda(pc2, Adapter::Mda);
    EXPECT_EQ(pc2.In8(0x3D5), 0xFF);
    EXPECT_EQ(pc2.In8(0x3DA), 0xFF);
}

TEST(StatusPort, ReadingItResetsTheAttributeFlipFlop) {
    machine::Machine pc;
    devices::Video vga(pc, Adapter::Vga);
    pc.Out8(0x3C0, 0x05);  // index 5; the next write would be data
    (void)pc.In8(0x3DA);   // back to index
    pc.Out8(0x3C0, 0x21);  // index 1, palette shown
    pc.Out8(0x3C0, 0x3F);
    EXPECT_EQ(vga.Attr(1), 0x3F);
    EXPECT_EQ(vga.Attr(5), 0x00);
    EXPECT_TRUE(vga.PaletteEnabled());
}

}  // namespace
