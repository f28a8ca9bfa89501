// Tests of the EGA planes through the adapter's ports: write modes, functions, masks, read modes, latches.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "platform/devices/video.h"

namespace {

using devices::Adapter;
using devices::Video;

constexpr uint32_t kA000 = 0xA0000;
constexpr uint32_t kAt = 0x100;
constexpr std::array<uint8_t, 4> kStart = {0x0F, 0x33, 0x55, 0xFF};

struct Ega {
    machine::Machine pc;
    Video video{pc, Adapter::Ega};
    Ega() {
        Gc(6, 0x05);  // planes mapped at A0000h, graphics
        for (int p = 0; p < 4; ++p) video.ega.Plane(p)[kAt] = kStart[size_t(p)];
    }
    void Gc(uint8_t index, uint8_t v) { pc.Out8(0x3CE, index), pc.Out8(0x3CF, v); }
    void Seq(uint8_t index, uint8_t v) { pc.Out8(0x3C4, index), pc.Out8(0x3C5, v); }
    std::array<uint8_t, 4> Planes(uint32_t at) const {
        return {video.ega.Plane(0)[at], video.ega.Plane(1)[at], video.ega.Plane(2)[at], video.ega.Plane(3)[at]};
    }
};

struct WriteCase {
    const char* name;
    uint8_t writeMode, rotate, setReset, enableSetReset, bitMask, mapMask, value;
    std::array<uint8_t, 4> expected;
};

// The byte at kAt starts as planes 0Fh, 33h, 55h, FFh; it is read (loading the latches), then written.
const WriteCase kWrites[] = {
    {"mode 0 replace", 0, 0x00, 0, 0, 0xFF, 0x0F, 0xA5, {0xA5, 0xA5, 0xA5, 0xA5}},
    {"mode 0 bit mask F0h keeps the latched low bits", 0, 0x00, 0, 0, 0xF0, 0x0F, 0xA5, {0xAF, 0xA3, 0xA5, 0xAF}},
    {"mode 0 AND", 0, 0x08, 0, 0, 0xFF, 0x0F, 0x3C, {0x0C, 0x30, 0x14, 0x3C}},
    {"mode 0 OR", 0, 0x10, 0, 0, 0xFF, 0x0F, 0x3C, {0x3F, 0x3F, 0x7D, 0xFF}},
    {"mode 0 XOR", 0, 0x18, 0, 0, 0xFF, 0x0F, 0x3C, {0x33, 0x0F, 0x69, 0xC3}},
    {"mode 0 rotate by 4", 0, 0x04, 0, 0, 0xFF, 0x0F, 0x1E, {0xE1, 0xE1, 0xE1, 0xE1}},
    {"mode 0 set/reset on planes 0 and 1", 0, 0x00, 0x05, 0x03, 0xFF, 0x0F, 0x00, {0xFF, 0x00, 0x00, 0x00}},
    {"mode 0 set/reset under a bit mask", 0, 0x00, 0x0F, 0x0F, 0x81, 0x0F, 0x00, {0x8F, 0xB3, 0xD5, 0xFF}},
    {"mode 0 map mask 0101b", 0, 0x00, 0, 0, 0xFF, 0x05, 0xA5, {0xA5, 0x33, 0xA5, 0xFF}},
    {"mode 0 map mask 0 writes nothing", 0, 0x00, 0, 0, 0xFF, 0x00, 0xA5, {0x0F, 0x33, 0x55, 0xFF}},
    {"mode 1 writes the latches", 1, 0x00, 0, 0, 0x00, 0x0F, 0xA5, {0x0F, 0x33, 0x55, 0xFF}},
    {"mode 2 colour 0Ah under mask 18h", 2, 0x00, 0, 0, 0x18, 0x0F, 0x0A, {0x07, 0x3B, 0x45, 0xFF}},
    {"mode 2 XOR colour 0Fh under mask 01h", 2, 0x18, 0, 0, 0x01, 0x0F, 0x0F, {0x0E, 0x32, 0x54, 0xFE}},
    {"mode 2 AND colour 3", 2, 0x08, 0, 0, 0xFF, 0x0F, 0x03, {0x0F, 0x33, 0x00, 0x00}},
    {"mode 2 map mask 1000b", 2, 0x00, 0, 0, 0xFF, 0x08, 0x00, {0x0F, 0x33, 0x55, 0x00}},
};

TEST(EgaMemory, WriteModesFunctionsAndMasks) {
    for (const WriteCase& c : kWrites) {
        Ega e;
        e.Gc(5, c.writeMode);
        e.Gc(3, c.rotate);
        e.Gc(0, c.setReset);
        e.Gc(1, c.enableSetReset);
        e.Gc(8, c.bitMask);
        e.Seq(2, c.mapMask);
        (void)e.pc.mem.Read8(kA000 + kAt);
        e.pc.mem.Write8(kA000 + kAt, c.value);
        EXPECT_EQ(e.Planes(kAt), c.expected) << c.name;
    }
}

TEST(EgaMemory, ReadModes) {
    Ega e;
    for (uint8_t p = 0; p < 4; ++p) {
        e.Gc(4, p);
        EXPECT_EQ(e.pc.mem.Read8(kA000 + kAt), kStart[p]) << "read map " << int(p);
    }
    // Bits 7..0 of the byte hold the colours 8, C, A, E, 9, D, B, F.
    struct Compare {
        uint8_t colour, dontCare, expected;
    };
    const Compare compares[] = {{0x05, 0x0F, 0x00}, {0x0D, 0x0F, 0x04}, {0x0F, 0x0F, 0x01},
                                {0x05, 0x07, 0x04}, {0x00, 0x07, 0x80}, {0x00, 0x00, 0xFF}};
    e.Gc(5, 0x08);
    for (const Compare& c : compares) {
        e.Gc(2, c.colour);
        e.Gc(7, c.dontCare);
        EXPECT_EQ(e.pc.mem.Read8(kA000 + kAt), c.expected) << "compare " << int(c.colour) << " care " << int(c.dontCare);
    }
}

TEST(EgaMemory, LatchCopyMovesAllFourPlanes) {
    Ega e;
    for (uint32_t i = 0; i < 80; ++i) {
        for (int p = 0; p < 4; ++p) e.video.ega.Plane(p)[i] = uint8_t(i * 3 + p * 0x40);
    }
    e.Gc(5, 1);
    for (uint32_t i = 0; i < 80; ++i) {
        (void)e.pc.mem.Read8(kA000 + i);
        e.pc.mem.Write8(kA000 + 8000 + i, 0x00);
    }
    for (uint32_t i = 0; i < 80; ++i) {
        EXPECT_EQ(e.Planes(8000 + i), e.Planes(i)) << i;
    }
}

TEST(EgaMemory, WriteModeTwoXorTwiceRestoresMemory) {
    Ega e;
    std::array<std::array<uint8_t, 4>, 64> before{};
    for (uint32_t i = 0; i < 64; ++i) {
        for (int p = 0; p < 4; ++p) e.video.ega.Plane(p)[i] = uint8_t(i * 37 + p * 11);
        before[i] = e.Planes(i);
    }
    e.Gc(5, 2);
    e.Gc(3, 0x18);
    for (int pass = 0; pass < 2; ++pass) {
        for (uint32_t i = 0; i < 64; ++i) {
            e.Gc(8, uint8_t(0x80 >> (i % 8)));
            (void)e.pc.mem.Read8(kA000 + i);
            e.pc.mem.Write8(kA000 + i, uint8_t(i % 16));
        }
        if (pass == 0) EXPECT_NE(e.Planes(9), before[9]);
    }
    for (uint32_t i = 0; i < 64; ++i) EXPECT_EQ(e.Planes(i), before[i]) << i;
}

TEST(EgaMemory, TextModesLeaveTheWindowPlain) {
    Ega e;
    e.Gc(6, 0x0E);  // text: B8000h
    e.pc.mem.Write8(kA000 + 5, 0x77);
    EXPECT_EQ(e.pc.mem.Read8(kA000 + 5), 0x77);
    EXPECT_EQ(e.video.ega.Plane(0)[5], 0x00);
    e.Gc(6, 0x05);
    EXPECT_EQ(e.pc.mem.Read8(kA000 + 5), 0x00);  // now the planes answer
}

}  // namespace

namespace {

TEST(EgaMemory, StringMovesGoThroughTheSameRegisters) {
    Ega e;
    const std::vector<uint8_t> row = {0x11, 0x22, 0x33, 0x44};
    e.Seq(2, 0x05);
    e.pc.mem.WriteBlock(kA000 + 0x200, row);  // a plain store: planes 0 and 2 only
    EXPECT_EQ(e.Planes(0x201), (std::array<uint8_t, 4>{0x22, 0x00, 0x22, 0x00}));
    e.Seq(2, 0x0F);
    e.Gc(5, 0x02);
    e.Gc(8, 0x0F);
    e.pc.mem.WriteBlock(kA000 + 0x200, row);  // write mode 2 under a mask: the latches are all zero
    EXPECT_EQ(e.Planes(0x203), (std::array<uint8_t, 4>{0x00, 0x00, 0x0F, 0x00}));
    e.Gc(5, 0x00);
    e.Gc(8, 0xFF);
    e.Gc(4, 2);
    std::vector<uint8_t> back(4);
    e.pc.mem.ReadBlock(kA000 + 0x200, back);
    EXPECT_EQ(back, (std::vector<uint8_t>{0x00, 0x00, 0x00, 0x0F}));  // plane 2: only colour 4 has its bit
    e.Gc(5, 0x01);  // the latches hold the last byte read
    e.pc.mem.Write8(kA000 + 0x300, 0);
    EXPECT_EQ(e.Planes(0x300), e.Planes(0x203));
}

}  // namespace
