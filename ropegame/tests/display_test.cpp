// The rope game's display and input layer: XOR pixels and sprites in both paths, single-write moves,
// adapter detection, mouse steering and the keyboard waits.
#include <gtest/gtest.h>

#include "ropegame/artwork.h"
#include "ropegame/tests/rope_bench.h"

namespace {

using machine::Machine;
using ropetest::RopeBench;
namespace rg = ropegame;

// Checks the drawing and input layer on a bench machine, for the most part in both video paths.
// The drawing tests compare whole screens or single pixels after XOR operations, and several also
// read back the EGA registers through this helper, since later drawing relies on their resting
// values. The input tests feed mouse motion or scan codes to the bench and check the key, the time
// taken or the emptied queue.
std::string Registers(RopeBench& b) {
    const auto& e = b.vpc->video.ega;
    return std::to_string(e.Seq(2)) + " " + std::to_string(e.Gc(5)) + " " + std::to_string(e.Gc(3)) + " " +
           std::to_string(e.Gc(8));
}

// Every pixel of the field gets a colour of its own, so an XOR that misses shows.
void Pattern(RopeBench& b) {
    b.Run([](Machine& pc) {
        // One pixel in seven along each row is plotted, in colour (x + y) % 16: at (2, 1) the sum
        // 7 qualifies and the colour is 3.
        for (int16_t y = 0; y < 200; ++y)
            for (int16_t x = 0; x < 320; ++x)
                if ((x * 3 + y) % 7 == 0) rg::PixXorPlot(pc, x, y, uint8_t((x + y) % 16));
    });
}

TEST(RopeDisplay, PixelsXorAndReadBackInBothPaths) {
    for (const bool ega : {true, false}) {
        RopeBench b(ega);
        b.Run([&](Machine& pc) {
            // The CGA path keeps the two low bits, so 6 reads back as 2 and 15 as 3. None of the
            // four values turns into 0 there, which would look like no pixel.
            for (const uint8_t c : {1, 3, 6, 15}) {
                rg::PixXorPlot(pc, 17, 33, c);
                EXPECT_EQ(rg::PixRead(pc, 17, 33), ega ? c : (c & 3)) << ega;
                EXPECT_EQ(b.Pixel(17, 33), ega ? c : (c & 3));
                // The neighbours share a screen byte with the pixel and must not be touched.
                EXPECT_EQ(b.Pixel(16, 33), 0);
                EXPECT_EQ(b.Pixel(18, 33), 0);
                // The second XOR also blanks the pixel for the next colour in the loop.
                rg::PixXorPlot(pc, 17, 33, c);
                EXPECT_EQ(rg::PixRead(pc, 17, 33), 0);
            }
        });
        if (ega) {
            // All planes writable, write mode 0, no logical function and a full bit mask.
            EXPECT_EQ(Registers(b), "15 0 0 255");
        }
    }
}

TEST(RopeDisplay, SpritesDrawnTwiceLeaveTheScreenAsItWas) {
    for (const bool ega : {true, false}) {
        RopeBench b(ega);
        Pattern(b);
        const std::string before = b.Screen();
        b.Run([](Machine& pc) {
            rg::SprDraw(pc, 5, 40, 3, 2, 0);       // object kind 2 in phase 3
            rg::SprDraw(pc, 20, 100, 16, 9, 16);   // block 16
        });
        // Without this check, a draw that did nothing would pass the test.
        EXPECT_NE(b.Screen(), before);
        b.Run([](Machine& pc) {
            rg::SprDraw(pc, 20, 100, 16, 9, 16);
            rg::SprDraw(pc, 5, 40, 3, 2, 0);
        });
        EXPECT_EQ(b.Screen(), before) << ega;
        if (ega) {
            EXPECT_EQ(Registers(b), "15 0 0 255");
        }
    }
}

// A move is the same picture as erasing and drawing at the new place, in one write.
TEST(RopeDisplay, MovesEqualAnEraseAndADraw) {
    struct Move {
        const char* what;
        std::function<void(Machine&)> move, expected;
    };
    // SprMoveV takes 0 for up and 1 for down and shifts by one row. SprMoveH takes the new phase
    // before the old one, here 5 and 4. Kind 9 means a block, whose number is given last.
    const std::vector<Move> moves = {
        {"up", [](Machine& pc) { rg::SprMoveV(pc, 10, 60, 0, 4, 9, 4); },
         [](Machine& pc) { rg::SprDraw(pc, 10, 59, 4, 9, 4); }},
        {"down", [](Machine& pc) { rg::SprMoveV(pc, 10, 60, 1, 4, 9, 4); },
         [](Machine& pc) { rg::SprDraw(pc, 10, 61, 4, 9, 4); }},
        {"a chaser up", [](Machine& pc) { rg::SprMoveV(pc, 10, 60, 0, 5, 6, 0); },
         [](Machine& pc) { rg::SprDraw(pc, 10, 59, 5, 6, 0); }},
        {"right a phase", [](Machine& pc) { rg::SprMoveH(pc, 10, 60, 5, 4, 6); },
         [](Machine& pc) { rg::SprDraw(pc, 10, 60, 5, 6, 0); }},
    };
    for (const bool ega : {true, false})
        for (const Move& m : moves) {
            // Both screens get the same pattern. One draws the start and moves it, the other draws
            // just the end position, so any trace of the old place makes them differ.
            RopeBench moved(ega), drawn(ega);
            Pattern(moved);
            Pattern(drawn);
            moved.Run([&](Machine& pc) {
                // The start picture is chosen by the move's name, so a new entry with a different
                // start needs a branch here.
                const bool vertical = std::string(m.what) != "right a phase";
                if (vertical && std::string(m.what) == "a chaser up") rg::SprDraw(pc, 10, 60, 5, 6, 0);
                else if (vertical) rg::SprDraw(pc, 10, 60, 4, 9, 4);
                else rg::SprDraw(pc, 10, 60, 4, 6, 0);
                m.move(pc);
            });
            drawn.Run(m.expected);
            EXPECT_EQ(moved.Screen(), drawn.Screen()) << m.what << " ega=" << ega;
        }
}

TEST(RopeDisplay, SizeLookupsAndEmptySlotTails) {
    struct Case {
        int index, halfHeight, halfWidth;
    };
    // Half the height is rounded up, and half the width is four pixels for each width unit but
    // one: index 2 has 13 rows and 7 units, giving 7 and 24.
    for (const Case& c : {Case{0, 15, 8}, Case{2, 7, 24}, Case{7, 5, 20}, Case{9, 12, 12}, Case{12, 5, 20},
                          Case{24, 11, 12}, Case{28, 8, 8}}) {
        EXPECT_EQ(rg::SprHalfHeight(c.index), c.halfHeight) << c.index;
        EXPECT_EQ(rg::SprHalfWidth(c.index), c.halfWidth) << c.index;
    }
    for (const bool ega : {true, false}) {
        const auto frames = rg::FrameBytes(ega);
        const size_t slot = ega ? rg::kEgaSlotBytes : rg::kCgaSlotBytes;
        ASSERT_EQ(frames.size(), size_t(rg::kFrameSlots) * slot);
        for (int f = 0; f < rg::kFrameSlots; ++f) {
            // The first 81 slots are nine phases for each of nine kinds, then come the blocks:
            // slot 80 is kind 8, slot 81 size index 9.
            const int index = f < 81 ? f / 9 : 9 + (f - 81);
            // Index 2 uses 13 * 7 * 4 = 364 of the 384 EGA bytes; the 20 left over must be zero.
            const size_t used = size_t(rg::SizeRows(index) * rg::SizeUnits(index) * (ega ? 4 : 2));
            for (size_t i = used; i < slot; ++i) ASSERT_EQ(frames[size_t(f) * slot + i], 0) << "slot " << f;
        }
    }
}

TEST(RopeDisplay, AdapterDetection) {
    using A = devices::Adapter;
    // GameStartGraphics sends answers up to 2 to the CGA path and the others to the EGA path.
    for (auto [adapter, answer] : std::vector<std::pair<A, uint16_t>>{{A::Vga, 4}, {A::Ega, 3}, {A::Cga, 2}, {A::Mda, 1}}) {
        RopeBench b(false, adapter);
        b.Run([&](Machine& pc) { EXPECT_EQ(rg::GameDetectAdapter(pc), answer) << int(adapter); });
    }
}

TEST(RopeDisplay, MouseMotionSteers) {
    struct Case {
        int dx, dy;
        uint8_t key;
    };
    RopeBench b(true);
    b.Run([](Machine& pc) { rg::GameMouseReset(pc); });
    // Seven units are too few and eight are enough. The larger axis decides, and a tie goes to the
    // horizontal one. The cases share one bench, so the 0, 0 case also shows that no earlier
    // motion is left over.
    for (const Case& c : {Case{-7, 3, 0}, Case{-8, 8, 0x4B}, Case{2, 9, 0x50}, Case{9, -2, 0x4D}, Case{3, -30, 0x48},
                          Case{0, 0, 0}, Case{-300, 0, 0x4B}}) {
        b.vpc->mouse.MoveBy(c.dx, c.dy);
        b.Run([&](Machine& pc) { EXPECT_EQ(rg::GameMouseMotionKey(pc), c.key) << c.dx << "," << c.dy; });
    }
}

TEST(RopeDisplay, FlushingThreeKeysTakesAboutThreeTenthsOfASecond) {
    RopeBench b(true);
    // Each key is sent as a press and, with the top bit set, its release.
    for (uint8_t scan : {0x1E, 0x30, 0x2E}) b.vpc->keyboard.Send(scan), b.vpc->keyboard.Send(uint8_t(scan | 0x80));
    b.Run([](Machine& pc) {
        // Gives the keys time to arrive before the clock is started.
        pc.Elapse(machine::PitFromMs(20));
        const uint64_t start = pc.Now();
        rg::GameFlushKeys(pc);
        const uint64_t ms = (pc.Now() - start) * 1000 / machine::kPitHz;
        EXPECT_GE(ms, 295u);
        EXPECT_LT(ms, 320u);
        EXPECT_FALSE(rg::GameKeyWaiting(pc));
    });
}

}  // namespace
