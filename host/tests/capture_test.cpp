// Tests of the captures: screenshots read back from their PNG files against pictures built from the
// pattern's rule, text dumps of 25-, 43- and 50-line screens with the cursor and the text pointer,
// and the tone log of a beep.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "host/capture.h"
#include "platform/bios/video.h"
#include "platform/devices/rom_font.h"

namespace {

using devices::Adapter;

struct Pc {
    explicit Pc(Adapter a, bool mouse = true) : vpc(Config(a, mouse), programs) {}
    static platform::PcConfig Config(Adapter a, bool mouse) {
        platform::PcConfig c;
        c.adapter = a;
        c.mouse = mouse;
        c.issueDir = std::filesystem::temp_directory_path().string();
        return c;
    }
    machine::Regs Int(uint8_t n, uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
        machine::Regs r;
        r.ax = ax, r.bx = bx, r.cx = cx, r.dx = dx;
        vpc.pc.Intr(n, r);
        return r;
    }
    machine::ProgramTable programs;
    platform::VirtualPc vpc;
};

std::string TempFile(const std::string& name) {
    return (std::filesystem::temp_directory_path() / ("lks_capture_" + name)).string();
}

// The PNG decoded by libpng's reader, as 0x00RRGGBB.
devices::Frame ReadPng(const std::string& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    devices::Frame f;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return f;
    image.format = PNG_FORMAT_RGB;
    std::vector<png_byte> bytes(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr)) return f;
    f.width = int(image.width);
    f.height = int(image.height);
    for (size_t i = 0; i + 2 < bytes.size(); i += 3) f.pixels.push_back(uint32_t(bytes[i] << 16 | bytes[i + 1] << 8 | bytes[i + 2]));
    return f;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST(Capture, ScreenshotOfTheEgaModeIsPixelExact) {
    Pc pc(Adapter::Vga, false);
    pc.Int(0x10, 0x000E);
    // Through the graphics controller, as programs draw: write mode 2, one colour per 8-pixel byte.
    pc.vpc.pc.Out16(0x3CE, 0x0205);
    for (uint32_t at = 0; at < 16000; ++at) {
        (void)pc.vpc.pc.mem.Read8(0xA0000 + at);
        pc.vpc.pc.mem.Write8(0xA0000 + at, uint8_t((at % 80 + at / 80) & 15));
    }
    pc.vpc.pc.Out16(0x3CE, 0x0005);
    const std::string path = TempFile("ega.png");
    std::string error;
    ASSERT_TRUE(host::WritePng(host::RenderScreen(pc.vpc), path, error)) << error;
    const devices::Frame got = ReadPng(path);
    ASSERT_EQ(got.width, 640);
    ASSERT_EQ(got.height, 200);
    constexpr uint32_t kColours[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
                                       0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 640; ++x) {
            ASSERT_EQ(got.At(x, y), kColours[(x / 8 + y) & 15]) << x << "," << y;
        }
    }
    std::filesystem::remove(path);
}

TEST(Capture, FiftyLinesWithCursorAndTextPointer) {
    Pc pc(Adapter::Vga);
    pc.Int(0x10, 0x1112);  // 8x8 characters: 50 rows
    const std::string text = "\xC9\xCD\xBB Larkspire";
    for (size_t i = 0; i < text.size(); ++i) pc.vpc.pc.mem.SetWord(0xB800, uint16_t(i * 2), uint16_t(0x1E00 | uint8_t(text[i])));
    pc.vpc.pc.mem.SetWord(0xB800, uint16_t((49 * 80 + 79) * 2), 0x0741);
    pc.Int(0x10, 0x0200, 0, 0, 0x3105);  // cursor to row 49, column 5 (0-based)
    pc.Int(0x33, 0x0000);
    pc.Int(0x33, 0x000A, 0, 0x7700, 0x0F04);  // the diamond pointer
    pc.Int(0x33, 0x0001);
    pc.vpc.mouse.MoveTo(639, 399);
    const std::vector<std::string> lines = Lines(host::TextDump(pc.vpc, true));
    ASSERT_EQ(lines.size(), 50u * 2 + 2);
    EXPECT_EQ(lines[0].substr(0, 19), "╔═╗ Larkspire");
    EXPECT_EQ(lines[1].substr(0, 8), "1E1E1E1E");
    EXPECT_EQ(lines[98].substr(lines[98].size() - 3), "♦");  // the pointer over the A
    EXPECT_EQ(lines[99].substr(156), "0708");                // (0741h AND 7700h) XOR 0F04h = 0804h
    EXPECT_EQ(lines[100], "cursor 50,6 lines 6-7");
    EXPECT_EQ(lines[101], "pointer 50,80");
    EXPECT_EQ(Lines(host::TextDump(pc.vpc, false)).size(), 50u);

    const devices::Frame shot = host::RenderScreen(pc.vpc);
    ASSERT_EQ(shot.width, 720);
    ASSERT_EQ(shot.height, 400);
    const auto font = devices::RomFont(8);
    for (int line = 0; line < 8; ++line) {
        const uint8_t bits = font[0x04 * 8 + size_t(line)];
        for (int dot = 0; dot < 8; ++dot) {
            EXPECT_EQ(shot.At(79 * 9 + dot, 49 * 8 + line), ((bits >> (7 - dot)) & 1) ? 0x555555u : 0u);
        }
        EXPECT_EQ(shot.At(5 * 9 + 2, 49 * 8 + line), line >= 6 ? 0xAAAAAAu : 0u) << "cursor line " << line;
    }
}

TEST(Capture, FortyThreeLinesOnTheEga) {
    Pc pc(Adapter::Ega);
    pc.Int(0x10, 0x1112);
    pc.vpc.pc.mem.SetWord(0xB800, uint16_t(42 * 160), 0x0758);
    // The EGA's cursor end register counts one line past: the BIOS wrote 6 and 8 for lines 6-7.
    EXPECT_EQ(Lines(host::TextDump(pc.vpc, true))[86], "cursor 1,1 lines 6-7");
    EXPECT_EQ(pc.vpc.video.Crtc(devices::kCrtcCursorEnd), 8);
    pc.Int(0x10, 0x0100, 0, 0x2000);
    const std::vector<std::string> lines = Lines(host::TextDump(pc.vpc, true));
    ASSERT_EQ(lines.size(), 43u * 2 + 2);
    EXPECT_EQ(lines[84][0], 'X');
    EXPECT_EQ(lines[86], "cursor hidden");
    EXPECT_EQ(lines[87], "pointer hidden");
    const devices::Frame shot = host::RenderScreen(pc.vpc);
    EXPECT_EQ(shot.width, 640);
    EXPECT_EQ(shot.height, 350);
}

TEST(Capture, GraphicsModesHaveNoTextDump) {
    Pc pc(Adapter::Cga);
    pc.Int(0x10, 0x0006);
    EXPECT_EQ(host::TextDump(pc.vpc, false), "graphics mode 06h\n");
}

TEST(Capture, ToneLogOfABeep) {
    Pc pc(Adapter::Vga);
    auto& m = pc.vpc.pc;
    m.Delay(100000000ull);  // 100 ms in
    const uint16_t divisor = uint16_t(1193180 / 880);
    m.Out8(0x61, uint8_t(m.In8(0x61) | 3));
    m.Out8(0x43, 0xB6);
    m.Out8(0x42, uint8_t(divisor));
    m.Out8(0x42, uint8_t(divisor >> 8));
    m.Delay(60000000ull);
    m.Out8(0x42, uint8_t(2711));  // 440 Hz: a new divisor is a new tone
    m.Out8(0x42, uint8_t(2711 >> 8));
    m.Delay(60000000ull);
    m.Out8(0x61, uint8_t(m.In8(0x61) & ~3));
    pc.Int(0x10, 0x0E07);  // the BIOS bell
    pc.vpc.pit.FlushTones();
    const auto& tones = pc.vpc.pit.Tones();
    ASSERT_EQ(tones.size(), 4u);  // the gate opened before the divisor: a moment of the old one first
    EXPECT_EQ(tones[1].divisor, 1355);
    EXPECT_DOUBLE_EQ(tones[1].frequency, 1193182.0 / 1355);
    // 60 ms of PIT clocks; delays carry their fractions, so the lengths add up to the clock.
    EXPECT_EQ(tones[1].length, machine::PitFromMs(160) - machine::PitFromMs(100));
    EXPECT_EQ(tones[2].divisor, 2711);
    EXPECT_EQ(tones[2].start, tones[1].start + tones[1].length);
    EXPECT_EQ(tones[3].divisor, 0x533);
    EXPECT_EQ(tones[3].length, machine::PitFromMs(500));
    const std::vector<std::string> log = Lines(host::ToneLog(tones));
    ASSERT_EQ(log.size(), 5u);
    EXPECT_EQ(log[0], "# start_ms length_ms frequency_hz divisor");
    EXPECT_EQ(log[2].substr(log[2].find(' ') + 1), "60.000 880.58 1355");
    EXPECT_EQ(log[4].substr(log[4].find(' ') + 1), "500.000 896.46 1331");
    const std::string path = TempFile("tones.txt");
    std::string error;
    ASSERT_TRUE(host::WriteToneLog(tones, path, error)) << error;
    std::ifstream in(path);
    std::stringstream all;
    all << in.rdbuf();
    EXPECT_EQ(all.str(), host::ToneLog(tones));
    std::filesystem::remove(path);
    EXPECT_FALSE(host::WriteToneLog(tones, "/nonexistent/dir/x.txt", error));
    EXPECT_NE(error.find("/nonexistent/dir/x.txt"), std::string::npos);
}

TEST(Capture, BadPathsAreReported) {
    devices::Frame empty;
    std::string error;
    EXPECT_FALSE(host::WritePng(empty, TempFile("empty.png"), error));
    devices::Frame one{1, 1, {0}};
    EXPECT_FALSE(host::WritePng(one, "/nonexistent/dir/x.png", error));
    EXPECT_NE(error.find("x.png"), std::string::npos);
}

}  // namespace
