// SLEEVIX2's Print Options screen as a reader works it: the heading fields' texts for every
// option and size, the pick lists, the user's label and date typed into the heading, the
// question when more names are selected than the jacket holds, and the style an empty list forces.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "jacket/tests/bench.h"
#include "jacket/tests/layout.h"

namespace {

using jackettest::Bench;
using jackettest::BoxLine;
using jackettest::kPastCredits;
using jackettest::kQuit;
using jackettest::ReadDirOf;
using jackettest::Screen;
using jackettest::SnapAt;
using namespace jackettest::layout;

// A 1.44M disk in A: (1,457,664 bytes free when empty) holding count files.
struct Disk {
    e2e::TempDir dir;
    platform::PcConfig config;
    explicit Disk(int count) {
        for (int i = 1; i <= count; ++i) dir.Write("F" + std::to_string(1000 + i) + ".TXT", "x");
        config.storage.floppies = {{'A', dir.Path().string(), "LARK 19", devices::MediaType::Floppy144M, true, false}};
    }
};

// Reads A:\ and opens Print Options (an empty disk's read says so first).
std::string Opening(int count) {
    return std::string(kPastCredits) + ReadDirOf("a:") + (count == 0 ? "key space\nkey home\nkey right\n" : "") +
           "key right\nkey enter\n";
}

std::string Times(const std::string& key, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += "key " + key + "\n";
    return out;
}

// Field 1's pick list from option `from` to option `to`; the user's label or date is taken as it is.
std::string PickField1(int from, int to) {
    return "key enter\n" + Times("down", (to - from + 6) % 6) + "key enter\n" + (to == 3 || to == 4 ? "key enter\n" : "");
}

TEST(PrintOptions, HeadingTextsForEachOptionAndSize) {
    const std::string label = "VOL LABEL : LARK 19    ";
    const std::string bytes = "BYTES FREE :     1457664";
    const std::string today = "DATE :  5/ 7/1993";
    const std::string userDate = "DATE :  5/07/1993";
    const std::vector<std::pair<int, std::string>> options = {
        {0, label}, {1, bytes}, {2, today}, {3, ""}, {4, userDate}, {5, ""}};
    for (const int width : {36, 27}) {
        SCOPED_TRACE("width " + std::to_string(width));
        Disk disk(0);
        Bench b(disk.config);
        std::string script = Opening(0);
        if (width == 27) script += "key tab\nkey tab\nkey enter\nkey down\nkey enter\nkey up\nkey up\n";
        int at = 0;
        for (const auto& [option, text] : options) {
            script += PickField1(at, option) + SnapAt("option" + std::to_string(option));
            at = option;
        }
        EXPECT_EQ(b.Run(script + "key esc\n" + kQuit), 0) << b.Message();
        for (const auto& [option, text] : options) {
            const Screen& s = b.Snap("option" + std::to_string(option));
            const std::string expected = option == 3 || option == 5 ? Repeat(' ', width) : Centred(text, width);
            EXPECT_EQ(s.Text(10, 41, width), expected) << "option " << option;
            if (width == 27) {
                EXPECT_EQ(s.Text(10, 68, 9), Repeat(' ', 9));   // the rest of the 3.5" area
            }
        }
        // Bytes Free in the 3.5" field: six blanks on either side.
        if (width == 36) {
            EXPECT_EQ(b.Snap("option1").Text(10, 41, 36), Repeat(' ', 6) + bytes + Repeat(' ', 6));
        }
    }
}

TEST(PrintOptions, PickListsOpenOnTheCurrentChoiceAndWrap) {
    Disk disk(3);
    Bench b(disk.config);
    const std::string script = Opening(3) + "key enter\n" + SnapAt("open") + "key down\nkey esc\n" + SnapAt("kept") +
                               "key enter\nkey up\nkey enter\n" + SnapAt("wrapped") + "key tab\nkey tab\nkey tab\n" +
                               "key right\nkey down\n" + SnapAt("style") + "key enter\n" + SnapAt("blank") +
                               "key esc\n" + kQuit;
    EXPECT_EQ(b.Run(script), 0) << b.Message();
    const Screen& open = b.Snap("open");
    EXPECT_EQ(open.Text(10, 13, 18), "\xC9" + Repeat('\xCD', 16) + "\xBB");
    EXPECT_EQ(open.Text(17, 13, 18), "\xC8" + Repeat('\xCD', 16) + "\xBC");
    const std::vector<std::string> names = {"  Volume Label  ", "   Bytes Free   ", "  Current Date  ",
                                            "   User Label   ", "   User Date    ", "   Blank Line   "};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(open.Text(11 + i, 14, 16), names[size_t(i)]);
        EXPECT_EQ(open.Attr(11 + i, 14), i == 0 ? 0x1E : 0x3F);   // the current choice highlighted
    }
    EXPECT_EQ(open.Attr(10, 13), 0x3E);
    EXPECT_EQ(open.Text(25, 11, 7), "F1-Help");
    EXPECT_EQ(b.Snap("kept").Text(10, 15, 16), names[0]);
    EXPECT_EQ(b.Snap("kept").Text(11, 14, 16), Repeat(' ', 16));   // the list is gone
    EXPECT_EQ(b.Snap("wrapped").Text(10, 15, 16), names[5]);
    EXPECT_EQ(b.Snap("style").Text(18, 55, 20), "  With Blank Lines  ");
    EXPECT_EQ(b.Snap("style").Attr(18, 55), 0x1E);   // Down from the last choice, With File Names
    EXPECT_EQ(b.Snap("style").Attr(19, 55), 0x3F);
    EXPECT_EQ(b.Snap("blank").Text(17, 56, 20), "  With Blank Lines  ");
}

TEST(PrintOptions, AUserLabelIsTypedIntoTheHeadingAndCutForTheSmallerJacket) {
    Disk disk(1);
    Bench b(disk.config);
    const std::string thirty = "ABCDEFGHIJKLMNOPQRSTUVWXYZ1234";
    const std::string script = Opening(1) + "key enter\n" + Times("down", 3) + "key enter\n" + SnapAt("editing") +
                               "type " + thirty + "\\n\n" + SnapAt("typed") +
                               // to 5.25" and back: the label keeps 27 characters
                               "key tab\nkey tab\nkey enter\nkey down\nkey enter\n" + SnapAt("small") +
                               "key enter\nkey up\nkey enter\n" + SnapAt("back") +
                               // editing again: Esc after typing keeps it, Enter alone keeps it
                               "key up\nkey up\nkey enter\nkey enter\ntype xyz\nkey esc\n" + SnapAt("escaped") +
                               "key enter\nkey enter\nkey enter\n" + SnapAt("entered") + "key esc\n" + kQuit;
    EXPECT_EQ(b.Run(script), 0) << b.Message();
    const Screen& editing = b.Snap("editing");
    EXPECT_EQ(editing.Text(10, 41, 36), Repeat('\xFA', 36));   // an empty label: the field is all dots
    EXPECT_EQ(editing.Cursor().substr(0, 12), "cursor 10,41");
    EXPECT_EQ(editing.Attr(10, 41), 0x3E);
    EXPECT_EQ(b.Snap("typed").Text(10, 41, 36), Pad(thirty, 36));
    EXPECT_EQ(b.Snap("small").Text(10, 41, 27), thirty.substr(0, 27));
    EXPECT_EQ(b.Snap("back").Text(10, 41, 36), Pad(thirty.substr(0, 27), 36));
    EXPECT_EQ(b.Snap("escaped").Text(10, 41, 36), Pad(thirty.substr(0, 27), 36));
    EXPECT_EQ(b.Snap("entered").Text(10, 41, 36), Pad(thirty.substr(0, 27), 36));
}

TEST(PrintOptions, AUserDateIsTypedWhereTheDateStands) {
    Disk disk(1);
    Bench b(disk.config);
    // "DATE : " and the date, centred in 36: the date begins in column 57.
    const std::string script = Opening(1) + "key enter\n" + Times("down", 4) + "key enter\n" + SnapAt("editing") +
                               "key ctrl+end\ntype 12/25/1993\\n\n" + SnapAt("typed") + "key esc\n" + kQuit;
    EXPECT_EQ(b.Run(script), 0) << b.Message();
    EXPECT_EQ(b.Snap("editing").Text(10, 57, 10), " 5/07/1993");
    EXPECT_EQ(b.Snap("editing").Cursor().substr(0, 12), "cursor 10,67");
    EXPECT_EQ(b.Snap("typed").Text(10, 41, 36), Centred("DATE : 12/25/1993", 36));
}

TEST(PrintOptions, MoreNamesThanTheJacketHoldsAsksFirst) {
    struct Case {
        int selected;
        std::string answer;   // to the question, when there is one
        bool prints;
    };
    for (const Case& c : {Case{80, "", true}, {81, "n", false}, {81, "y", true}, {81, "esc", true}}) {
        SCOPED_TRACE(std::to_string(c.selected) + " selected, answer " + c.answer);
        Disk disk(c.selected);
        Bench b(disk.config);
        const std::string answer = c.answer.empty() ? "" : SnapAt("question") + "key " + c.answer + "\n";
        EXPECT_EQ(b.Run(Opening(c.selected) + "key f5\n" + answer + "wait 30s\n" + SnapAt("after") + "key esc\n" + kQuit), 0)
            << b.Message();
        if (!c.answer.empty()) {
            EXPECT_EQ(BoxLine(b.Snap("question"), 13, 40), "Do you want to print the first 80 files?");
        }
        EXPECT_EQ(b.Printed().empty(), !c.prints);
        EXPECT_EQ(b.Snap("after").Text(6, 27, 25), "P R I N T   O P T I O N S");
    }
}

// With nothing read the style is With Blank Lines whenever the screen opens; With File Names
// then prints every name position blank.
TEST(PrintOptions, AnEmptyListForcesBlankLinesYetFileNamesPrintBlank) {
    Disk disk(0);
    Bench b(disk.config);
    const std::string script = Opening(0) + SnapAt("first") + "key up\nkey enter\nkey down\nkey enter\n" +
                               SnapAt("names") + "key f5\nwait 30s\nkey esc\n" + "key enter\n" + SnapAt("again") +
                               "key esc\n" + kQuit;
    EXPECT_EQ(b.Run(script), 0) << b.Message();
    EXPECT_EQ(b.Snap("first").Text(17, 56, 20), "  With Blank Lines  ");
    EXPECT_EQ(b.Snap("names").Text(17, 56, 20), "   With File Names  ");
    EXPECT_EQ(b.Snap("again").Text(17, 56, 20), "  With Blank Lines  ");
    const Screen& s = b.Snap("names");
    EXPECT_EQ(b.Printed(), Golden35(s.Text(10, 41, 36), s.Text(13, 41, 36), {}));
}

TEST(PrintOptions, TheScreenInColourAndInMonochrome) {
    for (const bool mono : {false, true}) {
        SCOPED_TRACE(mono ? "monochrome" : "colour");
        Disk disk(1);
        Bench b(disk.config);
        EXPECT_EQ(b.Run(Opening(1) + SnapAt("dialog") + "key esc\n" + kQuit, mono ? std::vector<std::string>{"/M"}
                                                                                  : std::vector<std::string>{}),
                  0)
            << b.Message();
        const Screen& s = b.Snap("dialog");
        struct Cell {
            int row, col;
            uint8_t colour, monochrome;
        };
        const Cell cells[] = {
            {5, 3, 0x04, 0x07},  {6, 27, 0x4F, 0x7F},  {8, 10, 0x1B, 0x70},  {10, 5, 0x0E, 0x07},
            {10, 14, 0x7E, 0x7F}, {13, 14, 0x71, 0x70}, {10, 31, 0x74, 0x7F}, {10, 33, 0x04, 0x07},
            {10, 41, 0x38, 0x70}, {22, 16, 0x09, 0x07}, {20, 78, 0x4F, 0x7F}, {17, 76, 0x74, 0x7F},
        };
        for (const Cell& c : cells) {
            EXPECT_EQ(s.Attr(c.row, c.col), mono ? c.monochrome : c.colour) << c.row << "," << c.col;
        }
        EXPECT_EQ(s.Text(5, 3, 76), Repeat('\xDC', 76));
        EXPECT_EQ(s.Text(10, 31, 9), "\x10 \x07\x07\x07\x07\x07\x07\x07");
        EXPECT_EQ(s.Text(24, 10, 11), "\x18\x19/Tab-Move");
    }
}

}  // namespace
