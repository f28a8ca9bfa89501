// The calculator window as a person uses it: opened over a text screen, typed into, driven with
// the arrows and Enter, its NumLock key, its help face, and no window over a graphics screen.
#include <gtest/gtest.h>

#include <string>

#include "e2e/support.h"
#include "platform/runtime/startup.h"
#include "popcalc/calc_window.h"
#include "popcalc/tests/screen.h"

namespace {

using machine::Machine;
using machine::Regs;
using popcalc::test::Screen;

void WaitKey(Machine& pc) {
    Regs r;
    r.SetAH(0x00);
    pc.Intr(0x16, r);
}

// A screen of letters in many colours, so a restored screen shows every byte.
void FillScreen(Machine& pc) {
    for (uint16_t cell = 0; cell < 80 * 25; ++cell) {
        pc.mem.SetByte(0xB800, uint16_t(cell * 2), uint8_t('a' + cell % 26));
        pc.mem.SetByte(0xB800, uint16_t(cell * 2 + 1), uint8_t(1 + cell % 0x7F));
    }
    Regs r;
    r.SetAH(0x02);
    r.SetDH(11);
    r.SetDL(4);
    pc.Intr(0x10, r);
}

// The window between two keys of its own, over a filled screen.
int CalcWinMain(Machine& pc) {
    FillScreen(pc);
    WaitKey(pc);
    popcalc::CalcPopup(pc);
    WaitKey(pc);
    return 0;
}

int GraphicsMain(Machine& pc) {
    Regs r;
    r.ax = 0x0004;
    pc.Intr(0x10, r);
    popcalc::CalcPopup(pc);
    return 7;
}

class CalcWindow : public ::testing::Test {
protected:
    CalcWindow()
        : machine({rt::Program("CALCWIN", CalcWinMain, 0x110, 0, 0x10), rt::Program("GRAPHIC", GraphicsMain, 0x110, 0, 0x10)}) {}

    // Runs the window with the script between opening and closing; "dump NAME" lines take a text
    // dump with attributes at the next wait for a key.
    void Run(const std::string& inside) {
        std::string script = "idle\ntextdump " + Path("before") + " attrs\nkey space\n";
        std::istringstream lines(inside);
        for (std::string line; std::getline(lines, line);) {
            script += line.rfind("dump ", 0) == 0 ? "idle\ntextdump " + Path(line.substr(5)) + " attrs\n" : line + "\n";
        }
        script += "key esc\nidle\ntextdump " + Path("after") + " attrs\nkey space\n";
        ASSERT_EQ(machine.Run("CALCWIN", {}, script), 0) << machine.Message();
    }
    std::string Path(const std::string& name) const { return (machine.IssueDir() / (name + ".txt")).string(); }
    Screen Dump(const std::string& name) const { return Screen::Read(Path(name)); }

    e2e::TestMachine machine;
};

TEST_F(CalcWindow, OpensOverTheScreenWithItsFaceAndRestoresTheScreenByteForByte) {
    Run("dump open");
    const Screen open = Dump("open");
    EXPECT_EQ(open.Text(12, 20, 39), "█│█ F1 ██+/- ███▌███CA █CE █ / █ * ██│█");
    EXPECT_EQ(open.Text(20, 20, 39), "█│█LOCK██ MR ███▌███   0   █ . █   ██│█");
    EXPECT_EQ(open.Text(5, 20, 39), "█╒════════ MEMORY ═╤════ CALCULATOR ═╕█");
    EXPECT_EQ(open.Text(9, 22, 15), "         0.0000");
    EXPECT_EQ(open.Text(9, 40, 15), "         0.0000");
    for (const popcalc::KeypadKey& k : popcalc::kKeypadKeys) {
        EXPECT_TRUE(open.AllAttr(k.x, k.y, k.width, k.height, 0x70)) << "key at " << int(k.x) << "," << int(k.y);
    }
    EXPECT_EQ(open.Attr(9, 40), 0x1E);
    EXPECT_EQ(open.Attr(9, 22), 0x03);
    EXPECT_EQ(open.Attr(4, 30), 0x3E);
    EXPECT_EQ(open.Text(2, 20, 5), Dump("before").Text(2, 20, 5));   // outside the window
    EXPECT_EQ(open.Cursor().substr(0, 11), "cursor 9,49");
    EXPECT_EQ(Dump("after").Dump(), Dump("before").Dump());
    EXPECT_EQ(Dump("before").Cursor().substr(0, 11), "cursor 12,5");
}

TEST_F(CalcWindow, TypedKeysShowTheTapeTheEntryTheMemoryAndTheCursor) {
    Run("type 12+3=\ndump sum\ntype .5p\ndump decimals");
    const Screen sum = Dump("sum");
    EXPECT_EQ(sum.Text(6, 40, 17), "        12.0000 +");
    EXPECT_EQ(sum.Text(7, 40, 17), "         3.0000 =");
    EXPECT_EQ(sum.Text(8, 40, 17), "        15.0000  ");
    EXPECT_EQ(sum.Text(9, 40, 17), "        15.0000  ");
    EXPECT_EQ(sum.Attr(6, 40), 0x02);   // the texts leave the face's colours
    const Screen decimals = Dump("decimals");
    EXPECT_EQ(decimals.Text(9, 40, 15), "         0.5000");
    EXPECT_EQ(decimals.Text(9, 22, 15), "         0.5000");
    EXPECT_EQ(decimals.Text(8, 40, 17), "        15.0000  ");
    EXPECT_EQ(decimals.Cursor().substr(0, 11), "cursor 9,52");   // at the next decimal place
}

// The key under the highlight after arrows from the start (the first arrow only shows it).
TEST(CalcWindowKeys, ArrowsMoveTheHighlightToTheNeighbourTheTableGives) {
    struct Walk {
        const char* arrows;
        int key;
    };
    const Walk walks[] = {{"right", 0}, {"right right", 3}, {"right up", 2}, {"right down", 1},
                          {"right left", 22}, {"right left right", 0}, {"right right right down", 9},
                          {"right down down down", 0}, {"right left up up", 24}};
    for (const Walk& w : walks) {
        SCOPED_TRACE(w.arrows);
        e2e::TestMachine machine({rt::Program("CALCWIN", CalcWinMain, 0x110, 0, 0x10)});
        std::string script = "idle\nkey space\n";
        std::istringstream arrows(w.arrows);
        for (std::string a; arrows >> a;) script += "key " + a + "\n";
        const std::string path = (machine.IssueDir() / "walk.txt").string();
        script += "idle\ntextdump " + path + " attrs\nkey esc\nkey space\n";
        ASSERT_EQ(machine.Run("CALCWIN", {}, script), 0) << machine.Message();
        const Screen s = Screen::Read(path);
        for (int i = 0; i < int(popcalc::kKeypadKeys.size()); ++i) {
            const popcalc::KeypadKey& k = popcalc::kKeypadKeys[size_t(i)];
            EXPECT_TRUE(s.AllAttr(k.x, k.y, k.width, k.height, i == w.key ? 0xF0 : 0x70)) << "key " << i;
        }
    }
}

TEST_F(CalcWindow, EnterPressesTheHighlightedKeyAndOtherwiseIsEquals) {
    Run("key right\nkey right\nkey right\nkey down\nkey enter\ndump pressed\nkey enter\ndump equals");
    const Screen pressed = Dump("pressed");
    EXPECT_EQ(pressed.Text(9, 40, 15), "         7.0000");
    EXPECT_TRUE(pressed.AllAttr(40, 14, 3, 1, 0x70));   // the highlight is gone
    const Screen equals = Dump("equals");
    EXPECT_EQ(equals.Text(7, 40, 17), "                 ");
    EXPECT_EQ(equals.Text(8, 40, 17), "         7.0000 =");   // "=" with nothing pending
}

TEST_F(CalcWindow, TheNumLockKeyShowsTheStateAndNTogglesIt) {
    // NumLock goes on before the window opens; then N, then the highlight on the key and a digit.
    machine.Pc().pc.mem.SetByte(0x40, 0x17, 0x20);
    Run("dump on\ntype n\ndump off\ntype N\nkey right\nkey up\ndump highlighted\ntype 5\ndump back");
    EXPECT_TRUE(Dump("on").AllAttr(23, 19, 4, 2, 0x7F));
    EXPECT_TRUE(Dump("off").AllAttr(23, 19, 4, 2, 0x70));
    EXPECT_TRUE(Dump("highlighted").AllAttr(23, 19, 4, 2, 0xF0));
    EXPECT_TRUE(Dump("back").AllAttr(23, 19, 4, 2, 0x7F));
    EXPECT_EQ(machine.Pc().pc.mem.Byte(0x40, 0x17) & 0x20, 0x20);
}

TEST_F(CalcWindow, F1ShowsTheHelpFaceUntilAKeyThatIsNotActedOn) {
    Run("type 4\nkey f1\ndump help\ntype 5\ndump keypad\ntype X\nkey ctrl+f10\ndump ignored");
    const Screen help = Dump("help");
    EXPECT_EQ(help.Text(4, 22, 32), "══════════ Abaxo Help ══════════");
    EXPECT_EQ(help.Text(6, 22, 31), "Back Space...Deletes last digit");
    EXPECT_EQ(help.Text(19, 36, 21), "memory to entry field");
    EXPECT_EQ(help.Attr(6, 22), 0x3E);
    EXPECT_EQ(help.Attr(6, 32), 0x3B);
    EXPECT_EQ(help.Attr(6, 35), 0x31);
    const Screen keypad = Dump("keypad");
    EXPECT_EQ(keypad.Text(9, 40, 15), "         4.0000");
    EXPECT_EQ(keypad.Text(12, 20, 39), "█│█ F1 ██+/- ███▌███CA █CE █ / █ * ██│█");
    EXPECT_EQ(Dump("ignored").Dump(), keypad.Dump());
}

TEST_F(CalcWindow, AGraphicsScreenGetsNoWindow) {
    EXPECT_EQ(machine.Run("GRAPHIC", {}, ""), 7) << machine.Message();
    for (uint16_t off = 0; off < 0x4000; ++off) ASSERT_EQ(machine.Pc().pc.mem.Byte(0xB800, off), 0) << off;
}

}  // namespace
