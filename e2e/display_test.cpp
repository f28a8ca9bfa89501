// The display, the mouse and the speaker as a person meets them in a headless run: a program draws
// a 50-line screen, shows the text pointer and beeps; the script moves the mouse and takes a
// screenshot and a text dump; the tone log has the beep.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "e2e/support.h"
#include "host/capture.h"

namespace {

using machine::Machine;
using machine::Regs;

Regs Call(Machine& pc, uint8_t n, uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
    Regs r;
    r.ax = ax, r.bx = bx, r.cx = cx, r.dx = dx;
    pc.Intr(n, r);
    return r;
}

// Waits for a key; then 50 lines, a title in yellow on blue, the diamond pointer and a two-tone
// beep; then waits for another key, which the script never gives.
int ShowMain(Machine& pc) {
    Call(pc, 0x16, 0x0000);
    Call(pc, 0x10, 0x0003);
    Call(pc, 0x10, 0x1112);
    const std::string title = "\xC9\xCD Larkspire \xCD\xBB";
    for (size_t i = 0; i < title.size(); ++i) pc.mem.SetWord(0xB800, uint16_t(i * 2), uint16_t(0x1E00 | uint8_t(title[i])));
    Call(pc, 0x10, 0x0200, 0, 0, 0x0500);
    Call(pc, 0x33, 0x0000);
    Call(pc, 0x33, 0x000A, 0, 0x7700, 0x0F04);
    Call(pc, 0x33, 0x0001);
    pc.Out8(0x61, uint8_t(pc.In8(0x61) | 3));
    pc.Out8(0x43, 0xB6);
    for (const uint16_t hz : {880, 440}) {
        const uint16_t divisor = uint16_t(1193180 / hz);
        pc.Out8(0x42, uint8_t(divisor));
        pc.Out8(0x42, uint8_t(divisor >> 8));
        pc.Delay(60000000ull);
    }
    pc.Out8(0x61, uint8_t(pc.In8(0x61) & ~3));
    Call(pc, 0x16, 0x0000);
    return 0;
}

std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(Display, ScreenshotTextDumpAndToneLogOfAScriptedRun) {
    e2e::TestMachine m({{"SHOW", ShowMain}});
    const auto shot = m.IssueDir() / "shot.png", dump = m.IssueDir() / "dump.txt";
    const std::string script = "key a\nidle\nmouse move 100 80\nscreenshot " + shot.string() + "\ntextdump " +
                               dump.string() + " attrs\n";
    EXPECT_EQ(m.Run("SHOW", {}, script), 124) << m.Message();

    std::istringstream lines(ReadAll(dump));
    std::vector<std::string> rows;
    for (std::string line; std::getline(lines, line);) rows.push_back(line);
    ASSERT_EQ(rows.size(), 50u * 2 + 2);
    EXPECT_EQ(rows[0].substr(0, 23), "╔═ Larkspire ═╗");
    EXPECT_EQ(rows[20].substr(12, 3), "♦");  // row 11, column 13: the pointer over a blank
    EXPECT_EQ(rows[100], "cursor 6,1 lines 6-7");
    EXPECT_EQ(rows[101], "pointer 11,13");

    EXPECT_GT(std::filesystem::file_size(shot), 0u);
    const devices::Frame frame = host::RenderScreen(m.Pc());
    EXPECT_EQ(frame.width, 720);
    EXPECT_EQ(frame.height, 400);

    auto& pit = m.Pc().pit;
    pit.FlushTones();
    const auto& tones = pit.Tones();
    ASSERT_GE(tones.size(), 2u);
    const devices::Tone& high = tones[tones.size() - 2];
    const devices::Tone& low = tones.back();
    EXPECT_EQ(high.divisor, 1355);
    EXPECT_DOUBLE_EQ(high.frequency, 1193182.0 / 1355);
    EXPECT_NEAR(double(high.length), double(machine::PitFromMs(60)), 1.0);
    EXPECT_EQ(low.divisor, 2711);
    EXPECT_EQ(low.start, high.start + high.length);
    EXPECT_NEAR(double(low.length), double(machine::PitFromMs(60)), 2.0);
}

}  // namespace

// Polls the button state (int 33h function 3) until a button is seen down, then until it is up.
int ClickMain(Machine& pc) {
    Call(pc, 0x33, 0x0000);
    int polls = 0;
    while ((Call(pc, 0x33, 0x0003).bx & 1) == 0 && ++polls < 100000) pc.Idle();
    const bool sawDown = polls < 100000;
    while ((Call(pc, 0x33, 0x0003).bx & 1) != 0) pc.Idle();
    e2e::Say(pc, sawDown ? "down then up" : "never down");
    return 0;
}

TEST(Display, AScriptedClickHoldsTheButtonLongEnoughForAPollingProgram) {
    e2e::TestMachine m({{"CLICK", ClickMain}});
    EXPECT_EQ(m.Run("CLICK", {}, "idle\nmouse click left\n"), 0) << m.Message();
    EXPECT_EQ(m.Output(), "down then up");
}
