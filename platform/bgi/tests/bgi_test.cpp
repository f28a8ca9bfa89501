// The graphics interface on each display: driver choice and errors, boxes, text and images as the
// screen's memory holds them, and the EGA registers left at their defaults after every call.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/bgi/bgi.h"
#include "platform/pc.h"

namespace {

using machine::FarPtr;
using machine::Machine;

constexpr FarPtr kBuffer{0, 0x3000};   // image buffers in free conventional memory
constexpr FarPtr kBuffer2{0, 0x4000};

int16_t AlwaysMode0(Machine&) { return 0; }
int16_t NeverThere(Machine&) { return -1; }

// A machine with a display adapter and a program current, for calls that keep program state.
struct Bench {
    explicit Bench(devices::Adapter a) {
        platform::PcConfig config;
        config.adapter = a;
        vpc = std::make_unique<platform::VirtualPc>(config, table);
        program = vpc->pc.CreateProgram(machine::ProgramInfo{"BGITEST"}, 0x2000);
    }
    void Run(const std::function<void(Machine&)>& fn) { vpc->pc.WithProgram(program, [&] { fn(vpc->pc); }); }
    // Starts the CGA driver (palette 1) or the 16-colour user driver as the rope game does.
    int16_t Start(bool planar) {
        int16_t result = 0;
        Run([&](Machine& pc) {
            bgi::registerfarbgidriver(pc, bgi::CgaDriver());
            int16_t driver = bgi::CGA, mode = bgi::CGAC1;
            if (planar) {
                bgi::installuserdriver(pc, "Svga16", AlwaysMode0);
                bgi::registerfarbgidriver(pc, bgi::Svga16Driver());
                driver = bgi::DETECT, mode = 0;
            }
            bgi::initgraph(pc, driver, mode, "");
            result = bgi::graphresult(pc);
        });
        return result;
    }
    uint8_t Pixel(int x, int y) {
        if (vpc->video.Mode().layout == devices::Layout::Planar) return vpc->video.ega.PixelColour(uint32_t(y * 40 + x / 8), 7 - x % 8);
        const uint8_t b = vpc->pc.mem.Byte(0xB800, uint16_t((y & 1) * 0x2000 + (y / 2) * 80 + x / 4));
        return uint8_t((b >> (2 * (3 - x % 4))) & 3);
    }
    // The registers a graphics library must leave as the BIOS set them.
    std::string Registers() const {
        const auto& e = vpc->video.ega;
        return "map=" + std::to_string(e.Seq(2)) + " mode=" + std::to_string(e.Gc(5)) + " fn=" + std::to_string(e.Gc(3)) +
               " mask=" + std::to_string(e.Gc(8)) + " read=" + std::to_string(e.Gc(4)) + " sr=" + std::to_string(e.Gc(1));
    }
    uint8_t ModeByte() { return vpc->pc.mem.Byte(machine::kDataSeg, 0x49); }

    machine::ProgramTable table;
    std::unique_ptr<platform::VirtualPc> vpc;
    machine::ProgramInstance* program = nullptr;
};

const std::string kDefaults = "map=15 mode=0 fn=0 mask=255 read=0 sr=0";

TEST(Bgi, DriversStartInTheirModesOrSayWhyNot) {
    struct Case {
        const char* what;
        devices::Adapter adapter;
        std::function<void(Machine&, int16_t&, int16_t&)> setUp;
        int16_t result;
        uint8_t modeAfter;
        int16_t maxColour;
    };
    using A = devices::Adapter;
    const std::vector<Case> cases = {
        {"CGA driver on a CGA", A::Cga, [](Machine& pc, int16_t& d, int16_t& m) {
             bgi::registerfarbgidriver(pc, bgi::CgaDriver()); d = bgi::CGA, m = bgi::CGAC1; }, bgi::grOk, 4, 3},
        {"CGA driver on a VGA", A::Vga, [](Machine& pc, int16_t& d, int16_t& m) {
             bgi::registerfarbgidriver(pc, bgi::CgaDriver()); d = bgi::CGA, m = bgi::CGAC1; }, bgi::grOk, 4, 3},
        {"the user driver detected on an EGA", A::Ega, [](Machine& pc, int16_t& d, int16_t& m) {
             bgi::installuserdriver(pc, "Svga16", AlwaysMode0);
             bgi::registerfarbgidriver(pc, bgi::Svga16Driver()); d = bgi::DETECT, m = 0; }, bgi::grOk, 0x0D, 15},
        {"the CGA driver not linked", A::Cga, [](Machine&, int16_t& d, int16_t& m) { d = bgi::CGA, m = 1; },
         bgi::grDriverNotLinked, 3, 0},
        {"a CGA mode on a monochrome adapter", A::Mda, [](Machine& pc, int16_t& d, int16_t& m) {
             bgi::registerfarbgidriver(pc, bgi::CgaDriver()); d = bgi::CGA, m = 1; }, bgi::grModeNotSupported, 7, 0},
        {"the 16-colour driver on a CGA", A::Cga, [](Machine& pc, int16_t& d, int16_t& m) {
             bgi::installuserdriver(pc, "SVGA16", AlwaysMode0);
             bgi::registerfarbgidriver(pc, bgi::Svga16Driver()); d = bgi::DETECT, m = 0; }, bgi::grModeNotSupported, 3, 0},
        {"detection on a monochrome adapter", A::Mda, [](Machine& pc, int16_t& d, int16_t& m) {
             bgi::installuserdriver(pc, "Svga16", NeverThere); d = bgi::DETECT, m = 0; }, bgi::grNotDetected, 7, 0},
        {"a user driver never linked", A::Vga, [](Machine& pc, int16_t& d, int16_t& m) {
             bgi::installuserdriver(pc, "Svga16", AlwaysMode0); d = bgi::DETECT, m = 0; }, bgi::grDriverNotLinked, 3, 0},
        {"a mode the CGA driver lacks", A::Cga, [](Machine& pc, int16_t& d, int16_t& m) {
             bgi::registerfarbgidriver(pc, bgi::CgaDriver()); d = bgi::CGA, m = 7; }, bgi::grInvalidMode, 3, 0},
    };
    for (const auto& c : cases) {
        Bench b(c.adapter);
        b.Run([&](Machine& pc) {
            int16_t d = 0, m = 0;
            c.setUp(pc, d, m);
            bgi::initgraph(pc, d, m, "");
            EXPECT_EQ(bgi::graphresult(pc), c.result) << c.what;
            EXPECT_EQ(bgi::graphresult(pc), bgi::grOk) << c.what << ": reading the result clears it";
            EXPECT_EQ(bgi::getmaxcolor(pc), c.maxColour) << c.what;
            EXPECT_FALSE(bgi::grapherrormsg(c.result).empty());
            if (c.result != bgi::grOk) {
                EXPECT_EQ(d, c.result) << c.what;
            }
        });
        EXPECT_EQ(b.ModeByte(), c.modeAfter) << c.what;
    }
}

TEST(Bgi, RegisteringNeedsTheDriversSlot) {
    Bench b(devices::Adapter::Vga);
    b.Run([](Machine& pc) {
        EXPECT_EQ(bgi::registerfarbgidriver(pc, bgi::Svga16Driver()), bgi::grInvalidDriver);
        EXPECT_EQ(bgi::registerfarbgidriver(pc, bgi::CgaDriver()), bgi::CGA);
        const int16_t n = bgi::installuserdriver(pc, "Svga16", AlwaysMode0);
        EXPECT_EQ(n, bgi::kFirstUserDriver);
        EXPECT_EQ(bgi::installuserdriver(pc, "svga16", AlwaysMode0), n);
        EXPECT_EQ(bgi::registerfarbgidriver(pc, bgi::Svga16Driver()), n);
        bgi::outtextxy(pc, 0, 0, "x");
        EXPECT_EQ(bgi::graphresult(pc), bgi::grNoInitGraph);
    });
}

TEST(Bgi, BoxesTextAndColoursInBothModes) {
    for (const bool planar : {false, true}) {
        Bench b(devices::Adapter::Vga);
        ASSERT_EQ(b.Start(planar), bgi::grOk);
        const std::string defaults = b.Registers();   // as the BIOS set the mode
        if (planar) {
            EXPECT_EQ(defaults, kDefaults);
        }
        const uint8_t white = planar ? 15 : 3, box = planar ? 6 : 2, text = planar ? 14 : 1;
        b.Run([&](Machine& pc) {
            bgi::setfillstyle(pc, bgi::SOLID_FILL, white);
            bgi::bar(pc, 0, 0, 319, 199);
            bgi::setfillstyle(pc, bgi::SOLID_FILL, 0);
            bgi::bar(pc, 13, 7, 3, 2);   // corners in either order
            bgi::setcolor(pc, box);
            bgi::bar3d(pc, 100, 50, 141, 70, 0, false);
            bgi::setcolor(pc, text);
            bgi::outtextxy(pc, 104, 54, "A");
            bgi::setcolor(pc, 15);
            EXPECT_EQ(bgi::getcolor(pc), white) << "colours are kept to the mode's";
        });
        EXPECT_EQ(b.Registers(), defaults) << planar;
        for (int y = 0; y < 200; y += 1)
            for (int x = 0; x < 160; ++x) {
                uint8_t want = white;
                if (x >= 3 && x <= 13 && y >= 2 && y <= 7) want = 0;
                if (x >= 100 && x <= 141 && y >= 50 && y <= 70) {
                    want = (x == 100 || x == 141 || y == 50 || y == 70) ? box : 0;
                }
                const bool glyph = x >= 104 && x < 112 && y >= 54 && y < 62 &&
                                   (bgi::DefaultFont()['A' * 8 + size_t(y - 54)] & (0x80 >> (x - 104)));
                if (glyph) want = text;
                ASSERT_EQ(b.Pixel(x, y), want) << planar << " at " << x << "," << y;
            }
    }
}

TEST(Bgi, ImagesSaveAndRestoreAnyRectangle) {
    for (const bool planar : {false, true}) {
        Bench b(devices::Adapter::Ega);
        ASSERT_EQ(b.Start(planar), bgi::grOk);
        const std::string defaults = b.Registers();
        const int colours = planar ? 16 : 4;
        b.Run([&](Machine& pc) {
            EXPECT_EQ(bgi::imagesize(pc, 0, 0, 319, 199), planar ? 32004 : 16004);
            EXPECT_EQ(bgi::imagesize(pc, 58, 40, 262, 172), planar ? 4 + 133 * 4 * 26 : 4 + 133 * 52);
            for (int y = 0; y < 200; ++y)
                for (int x = 0; x < 320; ++x) bgi::putpixel(pc, int16_t(x), int16_t(y), int16_t((x * 7 + y * 3) % colours));
            bgi::getimage(pc, 57, 41, 263, 171, kBuffer);
            bgi::setfillstyle(pc, bgi::SOLID_FILL, 0);
            bgi::bar(pc, 50, 30, 270, 180);
            bgi::putimage(pc, 57, 41, kBuffer, bgi::COPY_PUT);
            bgi::getimage(pc, 3, 5, 24, 23, kBuffer2);
            bgi::putimage(pc, 201, 3, kBuffer2, bgi::XOR_PUT);
            bgi::putimage(pc, 201, 3, kBuffer2, bgi::XOR_PUT);
        });
        EXPECT_EQ(b.Registers(), defaults);
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 320; ++x) {
                const uint8_t want = (x >= 50 && x <= 270 && y >= 30 && y <= 180 && !(x >= 57 && x <= 263 && y >= 41 && y <= 171))
                                         ? 0 : uint8_t((x * 7 + y * 3) % colours);
                ASSERT_EQ(b.Pixel(x, y), want) << planar << " at " << x << "," << y;
            }
        b.Run([&](Machine& pc) {
            bgi::putimage(pc, 0, 0, kBuffer2, bgi::NOT_PUT);
            EXPECT_EQ(bgi::getpixel(pc, 0, 0), uint16_t(((3 * 7 + 5 * 3) % colours) ^ (colours - 1)));
            bgi::closegraph(pc);
        });
        EXPECT_EQ(b.ModeByte(), 3) << "closegraph goes back to the text mode";
    }
}

}  // namespace
