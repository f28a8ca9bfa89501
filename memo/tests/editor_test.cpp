// The form editor worked with keys: typing and word wrap at a field's width, re-flow, deleting,
// moving within and between fields, dates and the calendar, and what it leaves in the fields.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <functional>

#include "memo/editbuf.h"
#include "memo/editor.h"
#include "memo/tests/memo_kit.h"
#include "textkit/tests/kit.h"

namespace {

using machine::Machine;
using memotest::Crlf;
using memotest::Shows;

const std::vector<std::string> kKeyBar = {"~F1~ HELP", "~F2~ WRITE", "~F3~ SAVE", "~F4~ LOAD", "~F5~ PRINT", "~F6~ MARGINS", "~ESC~ EXIT "};

struct EditRun {
    int status = 0;
    // The key that ended EdRun, as the BIOS gives it: scan code in the high byte, character in the
    // low one. Esc is 0x011B, and F3, which has no character, is 0x3D00.
    uint16_t key = 0;
    bool changed = false;
    int16_t cursorLine = 0, cursorCol = 0;
    std::vector<std::vector<std::string>> texts;   // each field's lines after storing
    std::string snap;                              // the screen at the script's "snap s"
    int beeps = 0;                                 // two-tone error beeps
    int marks = 0;                                 // field marks in the buffer the editor left
};

// A memo of one editable field after a fixed title: settings, then the field's label and lines.
std::string OneField(const std::string& settings, const std::string& label, const std::vector<std::string>& lines) {
    // The title comes first and has a line count of 0, which makes it a fixed label. The editable
    // field is therefore texts[1] in the results, and the cursor starts there.
    std::vector<std::string> file = {"LKSTest memo", settings, "0 0 00001000", "TITLE", "0", "1 0 00000000", label,
                                     std::to_string(lines.size())};
    file.insert(file.end(), lines.begin(), lines.end());
    return Crlf(file);
}

// Width 40 with an empty label: the line is 80, the margins 10 and 30.
std::string Forty(const std::vector<std::string>& lines) { return OneField("10 6 6 6 10 30", "", lines); }

// Loads the memo, lets the editor work through the keys and collects what it leaves. The keys must
// end with one that makes EdRun return, such as Esc or F3, or the run does not get to the
// collecting part.
EditRun RunEditor(const std::string& memo, const std::string& keys,
                  const std::function<void(Machine&)>& before = {}) {
    kittest::Kit kit;
    kit.Machine().Dir().Write("TEST.MMO", memo);
    EditRun run;
    const std::vector<uint8_t> bar = textkit::MakeTextList(std::span<const std::string>(kKeyBar));
    run.status = kit.Run([&](Machine& pc) {
        memotest::StartUnits(pc);
        memo::MemoReadFile(pc, "C:\\", "TEST.MMO");
        memo::MemoBuildEditBuffer(pc);
        // Comes after the buffer is built, so that the editor starts from this document's text and
        // fields.
        memo::EdReset(pc);
        const textkit::TextRect window = memo::Editor(pc).window;
        textkit::DesktopRect(pc) = window;
        textkit::DeskSetKeyBar(pc, bar);
        textkit::DeskDraw(pc, window);
        if (before) before(pc);
        int16_t col = 0, row = 0;
        run.key = memo::EdRun(pc, col, row);
        run.changed = memo::EdState(pc).changed;
        run.cursorLine = memo::EdState(pc).cursorLine;
        run.cursorCol = memo::EdState(pc).cursorCol;
        // The marks are counted in the buffer as the editor left it, before it is stored; the
        // fields' own texts hold no marks.
        const auto block = memo::EditBufferView(pc);
        for (uint16_t n = 0; n < textkit::ListCount(block); ++n) {
            const std::string line = textkit::ListGet(block, n);
            run.marks += int(std::count(line.begin(), line.end(), memo::FieldMark));
        }
        // Brings the edited text back into the fields. Without it, FieldText would still give the
        // lines read from the file.
        memo::MemoStoreEditBuffer(pc);
        for (int i = 0; i < memo::Document(pc).fieldCount; ++i) {
            const auto text = memo::FieldText(pc, memo::Document(pc).fields[size_t(i)]);
            std::vector<std::string> lines;
            for (uint16_t n = 0; n < textkit::ListCount(text); ++n) lines.push_back(textkit::ListGet(text, n));
            run.texts.push_back(lines);
        }
    }, "idle\n" + keys);
    if (kit.HasSnap("s")) run.snap = kit.Snap("s").dump;
    // Completes the list of tones, so that a beep still sounding at the end of the run is counted
    // too.
    kit.Pc().pit.FlushTones();
    // The error beep has two tones; counting just the one near 880 Hz makes each beep count once.
    // The margin of 2 allows for the rounding of the timer's divisor.
    for (const auto& t : kit.Pc().pit.Tones()) run.beeps += std::abs(t.frequency - 880) < 2;
    return run;
}

// Seven groups of "aaaa " make 35 characters and "hhhhh" fills the field to exactly 40, so one
// more letter has to wrap.
const std::string kFull = "aaaa aaaa aaaa aaaa aaaa aaaa aaaa hhhhh";   // 40 characters

TEST(FormEditor, TypingAtTheEndOfAFullLineTakesTheLastWordDown) {
    const EditRun run = RunEditor(Forty({kFull}), "key ctrl+end\ntype xy\nkey esc\n");
    ASSERT_EQ(run.status, 0);
    EXPECT_EQ(run.key, 0x011B);
    ASSERT_EQ(run.texts.size(), 2u);
    // The x would be character 41, so "hhhhh" moves down with it and y follows on the new line.
    // The blank before the word stays at the end of the upper line, which keeps 35 characters.
    EXPECT_EQ(run.texts[1], (std::vector<std::string>{"aaaa aaaa aaaa aaaa aaaa aaaa aaaa ", "hhhhhxy"}));
    // Columns count from 1, so the place after the seven characters of "hhhhhxy" is 8.
    EXPECT_EQ(run.cursorCol, 8) << "the cursor went down with its word";
    EXPECT_TRUE(run.changed);
}

TEST(FormEditor, AWordLongerThanTheFieldIsCutAtItsWidth) {
    // Read in, the 60 x's are fitted to the field; a letter typed in front splits at the width again.
    const EditRun run = RunEditor(Forty({std::string(60, 'x')}), "key home\ntype y\nkey esc\n");
    ASSERT_EQ(run.texts.size(), 2u);
    // The 60 letters are first split into 40 and 20. The y pushes one x out of the full line, and
    // that x gets a line of its own: typing does not fill up the lines below, which is left to F7.
    EXPECT_EQ(run.texts[1], (std::vector<std::string>{"y" + std::string(39, 'x'), "x", std::string(20, 'x')}));
}

TEST(FormEditor, F7FillsTheParagraphToTheFieldsWidth) {
    const EditRun a = RunEditor(Forty({"one two", "three four", "five", "", "six"}), "key f7\nkey esc\n");
    // The fill stops at the empty line, so "six" stays a paragraph by itself.
    EXPECT_EQ(a.texts[1], (std::vector<std::string>{"one two three four five", "", "six"}));
    const EditRun b = RunEditor(Forty({"aaaa bbbb cccc", "dddd eeee ffff", "gggg hhhh iiii", " indented"}), "key f7\nkey esc\n");
    // Eight words with their blanks make exactly 40 characters, so the trailing blank counts
    // towards the width and "iiii" goes down. The line that starts with a blank begins a new
    // paragraph and is not drawn in.
    EXPECT_EQ(b.texts[1], (std::vector<std::string>{"aaaa bbbb cccc dddd eeee ffff gggg hhhh ", "iiii", " indented"}));
    EXPECT_TRUE(b.changed);
}

TEST(FormEditor, DeletingAtTheEndsOfAField) {
    struct Case {
        const char* what;
        std::vector<std::string> lines;
        std::string keys;
        std::vector<std::string> after;
        // True means that the changed flag must be set. False means that it is not checked, not
        // that it has to be clear.
        bool changed;
    };
    // Each case starts at the field's first text place. In the F8 case with "d", Down and Right
    // put the cursor behind the d of "def", and everything from there to the field's end goes,
    // "ghi" included. The first case expects the changed flag although the text stays the same.
    const std::vector<Case> cases = {
        {"Del at the end of the last line keeps the closing mark", {"abc", "def"}, "key ctrl+end\nkey del\nkey del\n",
         {"abc", "def"}, true},
        {"F8 at the first text place empties the field", {"abc", "def", "ghi"}, "key f8\n", {""}, false},
        {"F8 in the middle keeps what is before the cursor", {"abc", "def", "ghi"}, "key down\nkey right\nkey f8\n",
         {"abc", "d"}, false},
        {"Backspace at a line's start joins it to the line above", {"abc", "def"}, "key down\nkey backspace\n",
         {"abcdef"}, true},
        {"Enter splits the line at the cursor", {"abcdef"}, "key right\nkey right\nkey enter\ntype X\n", {"ab", "Xcdef"}, true},
        {"Del joins the next line at the end of a line", {"abc", "def"}, "key end\nkey del\n", {"abcdef"}, true},
    };
    for (const Case& c : cases) {
        const EditRun run = RunEditor(Forty(c.lines), c.keys + "key esc\n");
        EXPECT_EQ(run.texts[1], c.after) << c.what;
        if (c.changed) {
            EXPECT_TRUE(run.changed) << c.what;
        }
    }
}

TEST(FormEditor, UpAndDownDoNotLeaveTheField) {
    const std::string memo = Crlf({"LKSTwo fields", "10 6 6 6 10 10", "0 10 00000000", "TO:  ", "2", "one", "two", "1 10 00000000",
                                   "CC:  ", "1", "three"});
    const EditRun up = RunEditor(memo, "key up\nkey esc\n");
    EXPECT_EQ(up.beeps, 1) << "Up on a field's first line";
    const EditRun down = RunEditor(memo, "key down\nkey down\nkey esc\n");
    // The first Down moves from "one" to "two"; the second finds no line below in this field and
    // beeps, though another field follows.
    EXPECT_EQ(down.beeps, 1) << "Down on its last line";
    // Tab and Shift+Tab both land on the first text place of the field, so each letter ends up in
    // front of the text there.
    const EditRun tab = RunEditor(memo, "key tab\ntype x\nkey shift+tab\ntype y\nkey esc\n");
    EXPECT_EQ(tab.texts[0], (std::vector<std::string>{"yone", "two"}));
    EXPECT_EQ(tab.texts[1], (std::vector<std::string>{"xthree"}));
    EXPECT_EQ(tab.beeps, 0);
}

TEST(FormEditor, TheScreenShowsRowAndColumnFromTheBuffersStart) {
    const std::string memo = Crlf({"LKSTop line", "10 6 1 6 10 10", "0 10 00000000", "TO:  ", "1", "Hello World"});
    // The wait and the idle let the editor draw its status line before the screen is kept.
    const EditRun run = RunEditor(memo, "wait 300ms\nidle\nsnap s\nkey esc\n");
    EXPECT_TRUE(Shows(run.snap, "Memo:  Top line")) << run.snap;
    EXPECT_TRUE(Shows(run.snap, "Row:  0")) << run.snap;
    // Ten columns of margin and five of label put the text in column 16, counted from 1. The row
    // counts from 0, and with a top margin of 1 the field is on the buffer's first line.
    EXPECT_TRUE(Shows(run.snap, "Col: 16")) << "the margin, the label, then the text\n" << run.snap;
    // The buffer has a mark between the label and the text, but the screen shows none.
    EXPECT_TRUE(Shows(run.snap, "          TO:  Hello World")) << run.snap;
    EXPECT_FALSE(run.changed);
}

TEST(FormEditor, TypedLettersKeepTheirCase) {
    const EditRun run = RunEditor(Forty({""}), "type Hello World\nkey esc\n");
    EXPECT_EQ(run.texts[1], std::vector<std::string>{"Hello World"});
}

TEST(FormEditor, DatesTimeAndTheCalendar) {
    // The headless clock says Friday, 7 May 1993, 9:00.
    const EditRun run = RunEditor(Forty({""}), "key ctrl+d\ntype \" \"\nkey alt+d\ntype \" \"\nkey ctrl+t\nkey enter\n"
                                               "key ctrl+c\nidle\nkey right\nkey enter\nwait 300ms\nidle\ntype \" \"\n"
                                               "key alt+c\nidle\nkey enter\nwait 300ms\nidle\nkey esc\n");
    ASSERT_EQ(run.texts[1].size(), 2u);
    EXPECT_EQ(run.texts[1][0], "Friday, May 7, 1993 05-07-93 9:00 am");
    // Right moves from 7 to 8 May. The second calendar is left with Enter alone and still gives
    // 05-08-93, so it did not start from today.
    EXPECT_EQ(run.texts[1][1], "Saturday, May 8, 1993 05-08-93") << "the calendar opens on the last date taken";
}

TEST(FormEditor, TheCalendarClosedWithEscInsertsNothing) {
    // The first two Escs each close a calendar; the third one reaches the editor and ends it.
    const EditRun run = RunEditor(Forty({"abc"}), "key ctrl+c\nidle\nkey esc\nwait 300ms\nidle\nkey alt+c\nidle\nkey esc\n"
                                                  "wait 300ms\nidle\nkey esc\n");
    EXPECT_EQ(run.texts[1], std::vector<std::string>{"abc"});
    EXPECT_FALSE(run.changed);
}

TEST(FormEditor, ADocumentWithoutEditableFieldsTakesOnlyTheCommandKeys) {
    const std::string memo = Crlf({"LKSLabels", "10 6 6 6 10 10", "0 10 00001000", "TITLE", "0", "0 10 00000000", "Fixed", "0"});
    const EditRun run = RunEditor(memo, "type abc\nkey tab\nkey enter\nkey f3\n");
    EXPECT_EQ(run.key, 0x3D00) << "F3 goes back to the command loop";
    EXPECT_FALSE(run.changed);
    // Both fields have a line count of 0 in the file, so storing leaves them without lines, and
    // none of the typed letters got in.
    EXPECT_EQ(run.texts, (std::vector<std::vector<std::string>>{{}, {}}));
}

TEST(FormEditor, OverwriteReplacesAndInsertGoesBackIn) {
    const EditRun run = RunEditor(Forty({"abcdef"}), "key ins\ntype XY\nkey ins\ntype Z\nkey esc\n");
    // The editor starts in insert mode. After the first Ins, X and Y take the places of a and b;
    // after the second, Z goes in before the c without replacing it.
    EXPECT_EQ(run.texts[1], std::vector<std::string>{"XYZcdef"});
}

// Keys at random over the sample, a narrow field and a field without room: each field keeps its pair of marks, and
// every stored line is one a line holds.
TEST(FormEditor, KeysAtRandomKeepTheFieldsWhole) {
    // No key in this list ends the editor, so the run must return with the Esc at the end of the
    // script. A key that does end it would cut the test short.
    const std::vector<std::string> keys = {"type a", "type \"bb \"", "type wordy", "key space", "key enter", "key backspace",
                                           "key del", "key left", "key right", "key up", "key down", "key home", "key end",
                                           "key tab", "key shift+tab", "key ctrl+left", "key ctrl+right", "key f7", "key f8",
                                           "key ins", "key pgup", "key pgdn", "key ctrl+pgup", "key ctrl+pgdn", "key ctrl+home",
                                           "key ctrl+end", "key ctrl+t"};
    // The fixed seed makes each run use the same keys. The generator's numbers are set by the C++
    // standard, and taking them with % avoids the distributions, which differ between libraries.
    std::mt19937 random(507);
    // The last field has no room at all: its label fills the line.
    for (const std::string& memo : {memotest::Shipped("SAMPLE.MMO"), OneField("10 6 6 6 10 64", "", {"abc def ghi", "jkl"}),
                                    OneField("10 6 6 6 10 10", std::string(60, 'L'), {"ab"})}) {
        std::string script;
        for (int i = 0; i < 400; ++i) script += keys[random() % keys.size()] + "\n";
        const EditRun run = RunEditor(memo, script + "key esc\n");
        ASSERT_EQ(run.status, 0);
        ASSERT_EQ(run.key, 0x011B);
        // The fixed title counts too, as a field without text also has its two marks. A lost or
        // doubled mark would make storing assign text to the wrong field.
        EXPECT_EQ(run.marks, 2 * int(run.texts.size()));
        for (size_t f = 0; f < run.texts.size(); ++f) {
            for (const std::string& line : run.texts[f]) EXPECT_LE(line.size(), 254u) << "field " << f;
        }
    }
}

}  // namespace
