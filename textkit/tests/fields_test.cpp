// The number and text fields as a person types into them: the mask, the scrolling window, insert
// and overwrite, the keys and clicks that end a field, and the refusal beep.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "textkit/tests/boxes.h"
#include "textkit/tests/kit.h"

namespace {

using machine::Machine;
using namespace textkit;
using kittest::ClickCell;
using kittest::Keys;
using kittest::Snap;

struct FieldRun {
    int status = 0;
    // The key word that ended the field; clicks on a button or a zone arrive here as key words
    // too.
    uint16_t key = 0;
    std::string value;
    std::map<std::string, kittest::Snapshot> snaps;
    int beeps = 0;
};

// The number field at row 10, column 20, or the text field "Name: " at row 5, column 10 (its
// cells 16 to 25), on a blue screen with an Ok button at row 15, column 30, and two click zones:
// 0 the text field's cells, 1 a list at rows 18-20.
FieldRun RunField(bool number, std::string value, const std::string& script, const std::vector<std::string>& snaps,
                  uint8_t maxLen = 30, bool upcase = false, const std::string& mask = "  .  ",
                  const std::function<void(Machine&)>& before = nullptr) {
    // The cursor shapes checked in these tests are scan lines of the CGA's character cell, 5-7
    // while overwriting and 3-7 while inserting.
    kittest::Kit kit(platform::PcConfig{.adapter = devices::Adapter::Cga});
    FieldRun run;
    // Declared outside the program so that its bytes outlive the field, which may show them at any
    // time while F1 is accepted.
    const auto help = MakeTextList({"", "\x03~Text Entry Help~", "", "Type the value.", ""});
    run.status = kit.Run([&](Machine& pc) {
        kittest::StartToolkit(pc);
        VidFillRect(pc, 1, 1, 25, 80, 0x17, ' ');
        FieldSetHelpTexts(pc, help, help);
        ButtonUnit& b = Buttons(pc);
        BtnPlace(pc, BtnOk, 15, 30);
        BtnDraw(pc, BtnOk);
        // The button is made active by hand, as a dialog would do it; the array entry and its
        // count belong together, and so do the zones and zoneCount below.
        b.active.entries[0] = BtnOk;
        b.active.count = 1;
        // The cells start after the prompt: column 10 plus the 6 characters of "Name: " is 16, and
        // a window of 10 cells ends at 25.
        b.zones[0] = TextRect{5, 16, 5, 25};
        b.zones[1] = TextRect{18, 10, 20, 40};
        b.zoneCount = 2;
        // Runs after the start-up and right before the field opens, so what it sets is not undone
        // by FieldInit.
        if (before) before(pc);
        // The last argument is the field's own click zone: the text field owns zone 0, while -1
        // gives the number field none.
        run.key = number ? FieldEditNumber(pc, 10, 20, 0x70, value, mask, -1)
                         : FieldEditText(pc, "Name: ", value, 5, 10, 0x70, upcase, maxLen, 10, 0);
        run.value = value;
    }, script);
    EXPECT_EQ(run.status, 0) << kit.Message();
    for (const std::string& s : snaps) {
        if (kit.HasSnap(s)) run.snaps[s] = kit.Snap(s);
    }
    auto& pit = kit.Pc().pit;
    pit.FlushTones();
    for (const devices::Tone& t : pit.Tones()) {
        // The timer's clock of 1193180 Hz divided by 800 gives a divisor of 1491, the 800 Hz tone.
        // Tones of that pitch lasting 160 ms or less are not counted as refusals.
        if (t.divisor == 1193180 / 800 && t.length > machine::PitFromMs(160)) ++run.beeps;
    }
    return run;
}

std::string Cells(const kittest::Snapshot& s, int row, int col, int n) {
    std::string out;
    for (int c = col; c < col + n; ++c) out.push_back(char(kittest::CharAt(s.page, row, c)));
    return out;
}

// Takes the last "cursor " in the dump, up to the end of its line, so the same word in the screen
// text above does no harm. Without a cursor line substr throws.
std::string CursorOf(const kittest::Snapshot& s) {
    const size_t at = s.dump.rfind("cursor ");
    return s.dump.substr(at, s.dump.find('\n', at) - at);
}

TEST(NumberField, TheMaskExample) {
    // The mask's blanks are places for characters and its point is fixed. Missing characters leave
    // their places blank, and characters beyond the last place are dropped.
    EXPECT_EQ(FieldApplyMask("1234", "  .  "), "12.34");
    EXPECT_EQ(FieldApplyMask("1", "  .  "), "1 .  ");
    EXPECT_EQ(FieldApplyMask("1234567", "  .  "), "12.34");
    const FieldRun run = RunField(true, "1234", Snap("start") + "key 5\n" + Snap("typed") + "key right\n" + Snap("moved") +
                                                    "key enter\n",
                                  {"start", "typed", "moved"});
    EXPECT_EQ(Cells(run.snaps.at("start"), 10, 20, 5), "12.34");
    EXPECT_EQ(kittest::AttrAt(run.snaps.at("start").page, 10, 20), 0x70);
    EXPECT_EQ(CursorOf(run.snaps.at("start")), "cursor 10,20 lines 5-7");
    // The field starts in overwrite mode at the first character, so 5 replaces 1 and does not push
    // it along.
    EXPECT_EQ(Cells(run.snaps.at("typed"), 10, 20, 5), "52.34");
    EXPECT_EQ(CursorOf(run.snaps.at("typed")), "cursor 10,21 lines 5-7");
    EXPECT_EQ(CursorOf(run.snaps.at("moved")), "cursor 10,23 lines 5-7") << "past the point";
    EXPECT_EQ(run.key, kKeyEnter);
    // The value holds the typed characters alone; the mask's point is for show.
    EXPECT_EQ(run.value, "5234");
    EXPECT_EQ(run.beeps, 0);
}

TEST(NumberField, OnlyDigitsPointsAndCommasAreTaken) {
    const FieldRun run = RunField(true, "", Keys("key a\nkey .\nkey ,\nkey 7\nkey shift+a\nkey enter\n"), {});
    EXPECT_EQ(run.value, ".,7");
    // One beep for "a" and one for "A"; the refused keys leave no trace in the value.
    EXPECT_EQ(run.beeps, 2);
    // End and Backspace leave 123, Home and Del leave 23. Without Ins the 9 would then replace the
    // 2 and give 93.
    const FieldRun edits = RunField(true, "1234", Keys("key end\nkey backspace\nkey home\nkey del\nkey ins\nkey 9\nkey tab\n"), {});
    EXPECT_EQ(edits.key, kKeyTab);
    EXPECT_EQ(edits.value, "923") << "the last digit taken back, the first deleted, 9 inserted";
    EXPECT_EQ(edits.beeps, 0);
}

TEST(Fields, TheKeysAndClicksThatEndThem) {
    // Key words as the BIOS gives them: the scan code in the high byte and the character in the
    // low byte, which is 0 for Shift+Tab and the cursor keys.
    const std::vector<std::pair<std::string, uint16_t>> keys = {
        {"tab", 0x0F09}, {"shift+tab", 0x0F00}, {"enter", 0x1C0D}, {"esc", 0x011B},
        {"pgup", 0x4900}, {"pgdn", 0x5100},     {"up", 0x4800},    {"down", 0x5000},
    };
    for (const bool number : {true, false}) {
        for (const auto& [name, code] : keys) {
            const FieldRun run = RunField(number, "12", Keys("key " + name + "\n"), {});
            EXPECT_EQ(run.key, code) << name << (number ? " in the number field" : " in the text field");
        }
        // 184Fh is the O key with a capital "O", the hot key of the button, so the caller handles
        // click and key alike.
        EXPECT_EQ(RunField(number, "12", ClickCell(15, 33), {}).key, 0x184F) << "a click on Ok";
        EXPECT_EQ(RunField(number, "12", ClickCell(19, 20), {}).key, kZoneKey + 1) << "a click on the list";
    }
    // A click in the text field's own zone moves its cursor and goes on; Alt+L and Alt+S end it
    // once a dialog has given them as its buttons' keys.
    const auto altKeys = [](Machine& pc) { FieldSetButtonKeys(pc, 0x2600, 0x1F00); };
    // Column 19 is the fourth cell of the field's own zone 0. The click puts the cursor there and
    // does not end the field, so Alt+L still finds it open.
    const FieldRun own = RunField(false, "abcdef", ClickCell(5, 19) + Snap("moved") + Keys("key alt+l\n"), {"moved"}, 30,
                                  false, "", altKeys);
    EXPECT_EQ(own.key, 0x2600);
    EXPECT_EQ(CursorOf(own.snaps.at("moved")), "cursor 5,19 lines 5-7");
    // Shift+L is an ordinary letter here; only the Alt form matches a button's key.
    EXPECT_EQ(RunField(false, "", Keys("key shift+l\nkey alt+s\n"), {}, 30, false, "", altKeys).key, 0x1F00);
}

TEST(TextField, ScrollsItsWindowOverALongerText) {
    const FieldRun typed = RunField(false, "", Keys("type abcdefghi\n") + Snap("nine") + "key j\n" + Snap("ten") +
                                                   "key enter\n",
                                    {"nine", "ten"});
    // substr counts from 0, so 9 is column 10. The length is 6 for the prompt, 9 for the letters
    // and 3 for the dot, which the dump writes as a three-byte UTF-8 character; the page itself
    // holds the single byte F9h.
    EXPECT_EQ(kittest::Kit::DumpRow(typed.snaps.at("nine").dump, 5).substr(9, 6 + 9 + 3), "Name: abcdefghi\u2219");
    EXPECT_EQ(CursorOf(typed.snaps.at("nine")), "cursor 5,25 lines 5-7");
    // The cursor needs a cell behind the last letter. Nine letters and the cursor just fill the
    // ten cells, so the tenth letter scrolls the window by one and hides "a".
    EXPECT_EQ(Cells(typed.snaps.at("ten"), 5, 16, 10), "bcdefghij\xF9");
    EXPECT_EQ(CursorOf(typed.snaps.at("ten")), "cursor 5,25 lines 5-7");
    EXPECT_EQ(typed.value, "abcdefghij");

    const FieldRun end = RunField(false, "ABCDEFGHIJKLMNOPQRSTUVWXY", Keys("key end\n") + Snap("last") + "key home\n" +
                                                                          Snap("home") + "key esc\n",
                                  {"last", "home"});
    EXPECT_EQ(Cells(end.snaps.at("last"), 5, 16, 10), "QRSTUVWXY\xF9") << "characters 17 to 25 and one dot";
    EXPECT_EQ(CursorOf(end.snaps.at("last")), "cursor 5,25 lines 5-7");
    EXPECT_EQ(Cells(end.snaps.at("home"), 5, 16, 10), "ABCDEFGHIJ");
    // Home brings back both the cursor and the window's start.
    EXPECT_EQ(CursorOf(end.snaps.at("home")), "cursor 5,16 lines 5-7");
}

TEST(TextField, InsertOverwriteAndAFullField) {
    // Full at 5 characters: insert mode refuses with a beep, overwrite replaces.
    const FieldRun insert = RunField(false, "abcde", Keys("key ins\nkey x\nkey enter\n"), {}, 5);
    EXPECT_EQ(insert.value, "abcde");
    EXPECT_EQ(insert.beeps, 1);
    const FieldRun over = RunField(false, "abcde", Keys("key x\nkey right\nkey y\nkey enter\n"), {}, 5);
    EXPECT_EQ(over.value, "xbyde") << "x over a, the cursor on to b, Right to c, y over c";
    EXPECT_EQ(over.beeps, 0);
    // Not full: insert mode inserts, and upcase turns letters into capitals.
    const FieldRun upper = RunField(false, "abc", Keys("key ins\nkey end\nkey x\nkey home\nkey del\nkey enter\n"), {}, 30,
                                    true);
    // Inserting at the end gives "abcX" and deleting at the start leaves "bcX": upcase changes
    // what is typed and leaves the letters already there alone.
    EXPECT_EQ(upper.value, "bcX");
    // Words: Ctrl+Right over a word and the blanks after it, Ctrl+Left back to the word's start.
    const FieldRun words = RunField(false, "one two three", Keys("key ctrl+right\nkey ctrl+right\n") + Snap("right") +
                                                               "key ctrl+left\n" + Snap("left") + "key enter\n",
                                    {"right", "left"});
    // Column 16 is position 1. Two words on is "three" at position 9, column 24; one word back is
    // "two" at position 5, column 20.
    EXPECT_EQ(CursorOf(words.snaps.at("right")), "cursor 5,24 lines 5-7");
    EXPECT_EQ(CursorOf(words.snaps.at("left")), "cursor 5,20 lines 5-7");
}

TEST(TextField, EscKeepsTheTextAndEnterTakesIt) {
    const FieldRun esc = RunField(false, "keep", Keys("key end\nkey backspace\ntype xyz\nkey esc\n"), {});
    EXPECT_EQ(esc.key, kKeyEsc);
    // The text field works on a copy until it ends: Esc drops the edit that Enter, in the run
    // below, turns into "keexyz".
    EXPECT_EQ(esc.value, "keep");
    const FieldRun enter = RunField(false, "keep", Keys("key end\nkey backspace\ntype xyz\nkey enter\n"), {});
    EXPECT_EQ(enter.key, kKeyEnter);
    EXPECT_EQ(enter.value, "keexyz");
    // The number field writes its value back whatever ends it.
    EXPECT_EQ(RunField(true, "12", Keys("key end\nkey 3\nkey esc\n"), {}).value, "123");
}

TEST(Fields, InsertModeShapesTheCursorAndLastsIntoTheNextField) {
    kittest::Kit kit(platform::PcConfig{.adapter = devices::Adapter::Cga});
    std::string value = "12", text = "ab";
    ASSERT_EQ(kit.Run([&](Machine& pc) {
        kittest::StartToolkit(pc);
        // A shape that neither mode uses, so that its return at the end can be told from a cursor
        // the fields left behind.
        VidSetCursorShape(pc, 6, 7);
        FieldEditNumber(pc, 10, 20, 0x70, value, "    ", -1);
        // The empty prompt puts the first cell in column 20 itself. The two extra presses of Ins
        // before Enter turn inserting off and on again, so the mode is on when this field opens.
        FieldEditText(pc, "", text, 12, 20, 0x70, false, 10, 10, -1);
    }, Snap("over") + "key ins\n" + Snap("insert") + "key ins\nkey ins\nkey enter\n" + Snap("next") + "key 1\nkey enter\n"),
              0) << kit.Message();
    EXPECT_EQ(CursorOf(kit.Snap("over")), "cursor 10,20 lines 5-7");
    EXPECT_EQ(CursorOf(kit.Snap("insert")), "cursor 10,20 lines 3-7");
    EXPECT_EQ(CursorOf(kit.Snap("next")), "cursor 12,20 lines 3-7") << "still inserting in the next field";
    // Overwriting would have given "1b".
    EXPECT_EQ(text, "1ab");
    EXPECT_EQ(CursorOf(kit.Snap("end")), "cursor 12,21 lines 6-7") << "the shape found at the start comes back";
}

TEST(Fields, F1ShowsTheHelpAndTheKeyCountsAsNone) {
    // Space closes the help, and Enter is the first key to end the field. F1 itself neither ends
    // it nor beeps.
    const FieldRun run = RunField(false, "ab", Keys("key f1\n") + Snap("help") + "key space\nkey enter\n", {"help"});
    EXPECT_NE(run.snaps.at("help").dump.find("Text Entry Help"), std::string::npos);
    EXPECT_EQ(run.key, kKeyEnter);
    EXPECT_EQ(run.beeps, 0);
}

}  // namespace
