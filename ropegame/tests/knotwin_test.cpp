// KNOTWIN as a reader meets it: the command line, the configuration and score files, the pop-ups,
// a crash, the exit, and a run under the executive.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "e2e/support.h"
#include "host/capture.h"
#include "platform/lksrun/lksrun.h"
#include "ropegame/game.h"
#include "tools/png_io.h"

namespace {

namespace fs = std::filesystem;
using machine::Machine;

// A missing file reads as an empty string, the same as an empty file, so a case that expects ""
// passes when KNOTWIN.CFG was never written. Binary mode keeps bytes such as 13, 10 and 26
// unchanged on any host.
std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Builds the string byte by byte so that zeros stay in it; a string made from a C literal would
// end at the first zero, which here is often byte 0.
std::string Bytes(std::initializer_list<int> b) {
    std::string s;
    for (int v : b) s.push_back(char(v));
    return s;
}

// A tone's length in whole milliseconds, rounded.
uint64_t Ms(uint64_t pitClocks) { return (pitClocks * 1000 + machine::kPitHz / 2) / machine::kPitHz; }

// The BIOS keeps the current video mode at offset 0x49 of its data area: 3 is colour text, 4 is
// CGA 320x200 in four colours, 0x0D is EGA 320x200 in sixteen.
uint8_t ModeByte(platform::VirtualPc& v) { return v.pc.mem.Byte(machine::kDataSeg, 0x49); }

// Compared whole with the program's output, so the CR LF pairs, the column spacing and the blank
// line at the start count; the version text below has no such blank line.
const std::string kUsage =
    "\r\nKnotwin! version 1.00 [Rev 11]\r\nWritten by Orrin B. Fielding\r\n\r\n"
    "Copyright (c) 1993 Larkspire Magazine. All rights reserved.\r\n\r\nCommand Switches:\r\n\r\n"
    "   /C          Force CGA mode.\r\n   /E    /V    Force EGA mode.\r\n   /NOMOUSE    Disable mouse control.\r\n"
    "   /S          Sound off.\r\n   /VER        Program name and version number.\r\n"
    "   /?          Command line switch summary. (This screen)\r\n   /EASY       Default to Novice mode.\r\n"
    "   /MEDIUM     Default to Intermediate mode.\r\n   /HARD       Default to Expert mode.\r\n\r\n";
const std::string kVersion =
    "Knotwin! version 1.00 [Rev 11]\r\nWritten by Orrin B. Fielding\r\n"
    "Copyright (c) 1993 Larkspire Magazine. All rights reserved.\r\n";

// Past the notice pages and into the title screen, F3, then out through Esc and Y.
const std::string kSaveAndLeave = "idle\nkey space\nidle\nkey f3\nidle\nwait 1s\nkey esc\nidle\ntype y\n";

// A case either prints a text and ends, or prints nothing and is driven to F3, whose saved file
// then shows what the switches set.
TEST(Knotwin, CommandLine) {
    struct Case {
        const char* what;
        std::vector<std::string> args;
        std::string output;
        std::string config;   // KNOTWIN.CFG after F3, when the run gets that far
    };
    // In the expected bytes, byte 0 is the level (/MEDIUM gives 1), byte 1 the speed, byte 2 the
    // sound (/s gives 0) and byte 3 the display path (0 after /C, 3 for EGA). Switches count in
    // all capitals or all small letters: in the mixed-case row /Hard leaves the level at 0 and
    // /Ver prints nothing, yet /s still turns the sound off.
    const std::vector<Case> cases = {
        {"/? ends before any graphics", {"/HARD", "/?"}, kUsage, ""},
        {"/VER", {"/ver"}, kVersion, ""},
        {"/VER after switches", {"/EASY", "/C", "/VER", "/HARD"}, kVersion, ""},
        {"no switches: the defaults, the EGA path", {}, "", Bytes({0, 0, 1, 3, 0, 0, 0, 0, 0, 0})},
        {"mixed case and /LKSI are ignored", {"/Hard", "/LKSI", "/Ver", "/s"}, "", Bytes({0, 0, 0, 3, 0, 0, 0, 0, 0, 0})},
        {"level switches, the last one wins", {"/hard", "/MEDIUM"}, "", Bytes({1, 0, 1, 3, 0, 0, 0, 0, 0, 0})},
        {"/C", {"/C", "/EASY"}, "", Bytes({0, 0, 1, 0, 0, 0, 0, 0, 0, 0})},
        {"/C then /E: the last display switch wins", {"/C", "/E"}, "", Bytes({0, 0, 1, 3, 0, 0, 0, 0, 0, 0})},
        {"/E then /c", {"/V", "/c"}, "", Bytes({0, 0, 1, 0, 0, 0, 0, 0, 0, 0})},
    };
    // A new machine for each case, so that no run starts from the KNOTWIN.CFG an earlier one
    // saved.
    for (const Case& c : cases) {
        e2e::TestMachine m({ropegame::KnotwinProgram()});
        // A run expected to print gets no keys, since it ends by itself; the others need the
        // script to leave the title screen.
        const int status = m.Run("KNOTWIN", c.args, c.output.empty() ? kSaveAndLeave : "");
        EXPECT_EQ(status, 0) << c.what << ": " << m.Message();
        EXPECT_EQ(m.Output(), c.output) << c.what;
        EXPECT_EQ(ReadFile(m.IssueDir() / "KNOTWIN.CFG"), c.config) << c.what;
        EXPECT_EQ(ModeByte(m.Pc()), 3) << c.what << ": back in the text mode";
    }
}

TEST(Knotwin, ConfigurationFiles) {
    struct Case {
        const char* what;
        std::string before;
        std::vector<std::string> args;
        std::string after;
    };
    // A missing file and an empty one give different results: 0, 0 against 1, 12 for level and
    // speed. The short file shows how the latter come about: its two bytes replace the first two
    // values, and 1, 3 remain from the image. In the damaged file level 7 comes down to 2 and
    // speed 200 to 25.
    const std::vector<Case> cases = {
        {"missing", "", {}, Bytes({0, 0, 1, 3, 0, 0, 0, 0, 0, 0})},
        {"empty: the image's own values", std::string(), {}, Bytes({1, 12, 1, 3, 0, 0, 0, 0, 0, 0})},
        {"short", Bytes({2, 20}), {}, Bytes({2, 20, 1, 3, 0, 0, 0, 0, 0, 0})},
        {"long: kept past ten bytes, reserved bytes kept", Bytes({1, 5, 0, 0, 9, 8, 7, 6, 5, 4, 33, 34}), {"/C"},
         Bytes({1, 5, 0, 0, 9, 8, 7, 6, 5, 4, 33, 34})},
        {"damaged: level and speed kept to their ranges", Bytes({7, 200, 1, 3, 0, 0, 0, 0, 0, 0}), {},
         Bytes({2, 25, 1, 3, 0, 0, 0, 0, 0, 0})},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        e2e::TestMachine m({ropegame::KnotwinProgram()});
        // The first two cases hold the same empty string, and only the index tells "no file" from
        // "empty file", so the missing case has to stay first.
        if (i > 0) m.Dir().Write("KNOTWIN.CFG", c.before);
        EXPECT_EQ(m.Run("KNOTWIN", c.args, kSaveAndLeave), 0) << c.what << ": " << m.Message();
        EXPECT_EQ(ReadFile(m.IssueDir() / "KNOTWIN.CFG"), c.after) << c.what;
    }
}

TEST(Knotwin, PopupsRestoreTheScreenExactly) {
    e2e::TestMachine m({ropegame::KnotwinProgram()});
    const fs::path dir = m.IssueDir();
    std::string script = "idle\nkey space\nidle\nwait 100ms\nscreenshot " + (dir / "title.png").string() + "\n";
    int n = 0;
    // Each entry has to end on the bare title screen, because its screenshot follows at once and
    // the next entry starts from there. The shots are numbered from 0, and n ends at 8.
    for (const char* keys : {"key f9\nidle\nkey space\n", "key f6\nidle\nkey space\n", "key f2\nwait 2s\nkey f2\nwait 2s\n",
                             "key f4\nwait 1s\n", "key f5\nwait 1s\n", "key f7\nkey f7\nkey f7\n",
                             "key f1\nidle\nkey pgdn\nidle\nkey pgdn\nidle\nkey pgup\nidle\nkey esc\n",
                             "key esc\nidle\ntype x\nidle\ntype n\n"}) {
        script += std::string(keys) + "idle\nwait 100ms\nscreenshot " + (dir / ("after" + std::to_string(n++) + ".png")).string() + "\n";
    }
    // This shot is taken while the F9 pop-up is still open.
    script += "key f9\nidle\nwait 100ms\nscreenshot " + (dir / "about.png").string() + "\nkey space\nkey esc\nidle\ntype y\n";
    EXPECT_EQ(m.Run("KNOTWIN", {}, script), 0) << m.Message();
    const std::string title = ReadFile(dir / "title.png");
    ASSERT_FALSE(title.empty());
    for (int i = 0; i < n; ++i) EXPECT_EQ(ReadFile(dir / ("after" + std::to_string(i) + ".png")), title) << "pop-up " << i;
    // Shows that a screenshot does catch an open pop-up; without this, the equal pictures above
    // would prove little.
    EXPECT_NE(ReadFile(dir / "about.png"), title);
    EXPECT_EQ(ModeByte(m.Pc()), 3);
    // F2 twice, F4 at speed 0 (refused), F5 once: the tones the speaker gave.
    auto& pit = m.Pc().pit;
    pit.FlushTones();
    int refusals = 0;
    // The timer divides its clock by a whole number, so 1250 Hz can't be met exactly: a divisor of
    // 954 gives about 1250.7 and 955 about 1249.4. Hence the band around the pitch, and the length
    // in rounded milliseconds.
    for (const auto& t : pit.Tones()) refusals += std::abs(t.frequency - 1250) < 5 && Ms(t.length) == 250;
    EXPECT_EQ(refusals, 2) << "F4 at speed 0 and the X at the exit question";
}

// The lost-line banner as the content has it, against the screen at its place.
bool ShowsPicture(const std::string& shot, const char* png, int x0, int y0) {
    tools::IndexedPicture pic;
    std::string error;
    int w = 0, h = 0;
    std::vector<uint32_t> rgb;
    // A picture that can't be read counts as not shown, so a wrong file name fails the test
    // instead of passing it.
    if (!tools::ReadIndexedPng(std::string(LKS_SOURCE_DIR "/content/ropegame/ega/") + png, pic, error)) return false;
    if (!tools::ReadRgbPng(shot, w, h, rgb, error)) return false;
    // The sixteen standard EGA colours by index, needed because the content holds colour numbers
    // and the screenshot RGB. Index 6 is brown, 0xAA5500, and breaks the pattern of the other dark
    // colours.
    static constexpr uint32_t kRgb[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
                                          0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
    // Shot and picture are indexed by their own widths: with the place (104, 84) and a shot 320
    // wide, the picture's pixel 0 meets the shot's pixel 84 * 320 + 104 = 26984. The picture has
    // to fit on the screen at that place.
    for (int y = 0; y < pic.height; ++y)
        for (int x = 0; x < pic.width; ++x)
            if (rgb[size_t((y0 + y) * w + x0 + x)] != kRgb[pic.pixels[size_t(y * pic.width + x)]]) return false;
    return true;
}

// With no KNOTWIN.CFG written the sound is on by default, which the count of tones depends on. The
// 205 ms on the way down decide the row on which the head turns right, so a change to the speed or
// the start position calls for a new wait.
TEST(Knotwin, ACrashSoundsLosesALineAndAsksIfReady) {
    e2e::TestMachine m({ropegame::KnotwinProgram()});
    const fs::path dir = m.IssueDir();
    // Expert: down the left edge, then right into the fixed bolt at (56, 132).
    const std::string script = "idle\nkey space\nidle\nkey space\nwait 100ms\nkey down\nwait 205ms\nkey right\nwait 2s\n"
                               "screenshot " + (dir / "ready.png").string() + "\nkey space\nwait 500ms\nkey esc\nidle\ntype y\n"
                               "idle\nkey enter\nidle\nkey esc\nidle\ntype y\n";
    EXPECT_EQ(m.Run("KNOTWIN", {"/HARD"}, script), 0) << m.Message();
    auto& pit = m.Pc().pit;
    pit.FlushTones();
    int crashes = 0;
    for (const auto& t : pit.Tones()) crashes += std::abs(t.frequency - 100) < 1 && Ms(t.length) == 300;
    EXPECT_EQ(crashes, 1) << "the crash's tone; the abort that ends the game is silent";
    const std::string shot = (dir / "ready.png").string();
    EXPECT_TRUE(ShowsPicture(shot, "lostline.png", 104, 84));
    // Two lines left: the third icon is the dim one, as the background has it.
    tools::IndexedPicture bg;
    std::string error;
    ASSERT_TRUE(tools::ReadIndexedPng(LKS_SOURCE_DIR "/content/ropegame/ega/background.png", bg, error));
    int w = 0, h = 0;
    std::vector<uint32_t> rgb;
    // These reads are asserted, not just expected, because the lines below index the pixels and
    // must not run on an empty vector.
    ASSERT_TRUE(tools::ReadRgbPng(shot, w, h, rgb, error));
    // One pixel from each icon, on row 9 and 20 pixels apart: x = 131, 151 and 171. Comparing them
    // with one another tells full from dim without naming a colour.
    EXPECT_NE(rgb[size_t(9 * w + 131)], rgb[size_t(9 * w + 171)]) << "a full icon and the dim one differ";
    EXPECT_EQ(rgb[size_t(9 * w + 131)], rgb[size_t(9 * w + 151)]) << "two full icons";
}

// What a run leaves behind, copied out because the machine itself is gone once UnderExecutive
// returns.
struct ExecRun {
    int status = 0;
    std::string output, config, message;
    uint8_t mode = 0;
};

// Starts the issue through its menu, which hands over to KNOTWIN, so the settings come from the
// executive's options and not from a command line.
ExecRun UnderExecutive(lksrun::ExecutiveOptions options, const std::string& script) {
    e2e::TestMachine m({e2e::MenuHandingOver<"KNOTWIN.EXE">(), ropegame::KnotwinProgram()});
    ExecRun run;
    run.status = m.RunIssue(options, script);
    run.message = m.Message();
    run.output = m.Output();
    run.config = ReadFile(m.IssueDir() / "KNOTWIN.CFG");
    run.mode = ModeByte(m.Pc());
    return run;
}

// Display type 2 leads to the CGA path and type 4 to the EGA one, seen both in byte 3 of the saved
// file and in the mode left on the screen. Unlike a run from the command line, these don't go back
// to mode 3.
TEST(Knotwin, UnderTheExecutive) {
    lksrun::ExecutiveOptions cga;
    cga.displayType = 2;
    cga.soundOff = true;
    // No notice pages: the title at once; F3, then Esc and Y, "Returning To Menu" and back.
    const ExecRun a = UnderExecutive(cga, "idle\nkey f3\nidle\nwait 1s\nkey esc\nidle\ntype y\n");
    EXPECT_EQ(a.status, 0) << a.message;
    EXPECT_EQ(a.config, Bytes({0, 0, 0, 0, 0, 0, 0, 0, 0, 0})) << "sound off and the CGA path, as the executive says";
    EXPECT_EQ(a.mode, 4) << "the graphics mode stays on the screen";

    lksrun::ExecutiveOptions vga;
    vga.displayType = 4;
    const ExecRun b = UnderExecutive(vga, "idle\nkey f3\nidle\nwait 1s\nkey esc\nidle\ntype y\n");
    EXPECT_EQ(b.config, Bytes({0, 0, 1, 3, 0, 0, 0, 0, 0, 0})) << b.message;
    EXPECT_EQ(b.mode, 0x0D);

    // Options left at their defaults carry no display type the game accepts. It ends before any
    // graphics, so no keys are needed, the text mode stays, and the status is still 0: only the
    // message tells of the refusal.
    const ExecRun c = UnderExecutive(lksrun::ExecutiveOptions{}, "");
    EXPECT_EQ(c.status, 0) << c.message;
    EXPECT_EQ(c.output, "Invalid card type from shell.\r\n");
    EXPECT_EQ(c.mode, 3);
}

}  // namespace
