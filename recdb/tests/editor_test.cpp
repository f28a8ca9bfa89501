// The input editor as a reader types into it: what each editing key does to the record that
// ENTER then saves, the word wrap over the four input lines, the cursor shape, and the beeps.
#include <gtest/gtest.h>

#include <cmath>

#include "recdb/tests/jtpl_session.h"

namespace {

using namespace recdb_test;

// Beeps: the 440 Hz half of each one.
int Beeps(Session& s) {
    s.Pc().pit.FlushTones();
    int n = 0;
    for (const auto& t : s.Pc().pit.Tones()) n += std::abs(t.frequency - 440.0) < 1.0;
    return n;
}

struct EditCase {
    const char* what;
    std::string keys;       // typed into an empty input, then ENTER
    std::string record;     // what the data file gets
};

TEST(Editor, EditingKeysChangeTheRecordThatEnterSaves) {
    const std::vector<EditCase> cases = {
        {"overwrite is the start mode", Type("abc") + Key("home") + Type("X"), "Xbc"},
        {"Insert inserts", Type("abc") + Key("insert") + Key("home") + Type("X"), "Xabc"},
        {"typing past the end fills the gap with blanks", Type("abc") + Key("right") + Key("right") + Type("d"),
         "abc  d"},
        {"Backspace takes the character before the cursor", Type("abcd") + Key("left") + Key("backspace"), "abd"},
        {"Backspace at the start does nothing", Type("abc") + Key("home") + Key("backspace"), "abc"},
        {"Left at the start does nothing", Type("abc") + Key("home") + Key("left") + Type("X"), "Xbc"},
        {"Delete takes the character at the cursor", Type("abc") + Key("home") + Key("delete"), "bc"},
        {"Delete at the end does nothing", Type("abc") + Key("delete"), "abc"},
        {"End goes after the last character", Type("abc") + Key("home") + Key("end") + Type("d"), "abcd"},
        {"Ctrl-Left goes to the start of the word", Type("one two three") + Key("left") + Key("ctrl+left") + Type("X"),
         "one two Xhree"},
        {"Ctrl-Left over blanks to the word before", Type("one two  ") + Key("ctrl+left") + Type("X"), "one Xwo"},
        {"Ctrl-Right goes to the next word", Type("one two") + Key("home") + Key("ctrl+right") + Type("X"), "one Xwo"},
        {"Ctrl-Right from the last word goes one past the end",
         Type("one two") + Key("home") + Key("ctrl+right") + Key("ctrl+right") + Type("X"), "one two X"},
        {"keypad ENTER ends the input too", Type("kp") + Key("kpenter"), "kp"},
        {"grey and keypad cursor keys alike", Type("abc") + Key("kp7") + Type("X") + Key("end") + Key("kp4") + Type("Y"),
         "XbY"},
        {"Up from the second line to a shorter first line goes to its end",
         Type(std::string(40, 'a') + " " + std::string(60, 'b')) + Key("up") + Type("X"),
         std::string(40, 'a') + " X" + std::string(59, 'b')},
        {"Down goes back to the same column",
         Type(std::string(40, 'a') + " " + std::string(60, 'b')) + Key("home") + Key("right") + Key("down") + Type("X"),
         std::string(40, 'a') + " bX" + std::string(58, 'b')},
    };
    for (const EditCase& c : cases) {
        Session s;
        s.Data("");
        ASSERT_EQ(s.Run(c.keys + (c.keys.find("kpenter") == std::string::npos ? Key("enter") : "") + kSettle + kQuit), 0)
            << c.what << ": " << s.Message();
        EXPECT_EQ(s.File(), Lines({c.record})) << c.what;
    }
}

TEST(Editor, TwoHundredFiftyFourCharactersFillTheInputAndTheNextBeeps) {
    Session s;
    s.Data("");
    const std::string full = std::string(100, 'x') + " " + std::string(100, 'y') + " " + std::string(52, 'z');
    ASSERT_EQ(full.size(), 254u);
    ASSERT_EQ(s.Run(Type(full) + s.Dump(0) + Type("!") + s.Dump(1) + Key("insert") + Key("home") + Type("?") +
                    Key("enter") + kSettle + kQuit),
              0)
        << s.Message();
    // The 255th character, a character in insert mode when the text is full, and the quit prompt.
    EXPECT_EQ(Beeps(s), 3);
    EXPECT_EQ(s.File(), Lines({full}));
}

TEST(Editor, TheInputWrapsAfterTheLastBlankOrBreaksAWordHard) {
    const std::string words = std::string(70, 'w') + " " + std::string(5, 'v') + " " + std::string(23, 'u');
    const std::string solid(100, 's');
    // A last word that the scan of a full line passed over still gets its own line.
    const std::string late = std::string(75, 'a') + " b";
    Session s;
    s.Data("");
    const std::string script = Type(words) + s.Dump(0) + Key("enter") + Type(solid) + s.Dump(1) + Key("enter") +
                               Type(late) + s.Dump(2) + Key("enter") + kSettle + kQuit;
    ASSERT_EQ(s.Run(script), 0) << s.Message();
    // The input window starts at column 2 of row 21.
    EXPECT_EQ(s.Row(0, 21).substr(1, 77), words.substr(0, 77));
    EXPECT_EQ(s.Row(0, 22).substr(1, 23), std::string(23, 'u'));
    EXPECT_EQ(s.Row(1, 21).substr(1, 79), std::string(78, 's') + " ");
    EXPECT_EQ(s.Row(1, 22).substr(1, 23), std::string(22, 's') + " ");
    EXPECT_EQ(s.Row(2, 21).substr(1, 77), late.substr(0, 76) + " ");
    EXPECT_EQ(s.Row(2, 22).substr(1, 2), "b ");
    EXPECT_EQ(s.File(), Lines({words, solid, late}));
}

TEST(Editor, InsertModeShowsABlockCursorAndStaysForTheNextInput) {
    Session s;
    s.Data("");
    const std::string dump0 = (s.Issue("cursor0.txt")).string();
    const std::string dump1 = (s.Issue("cursor1.txt")).string();
    const std::string script = Type("ab") + "idle\ntextdump " + dump0 + " attrs\n" + Key("insert") + "idle\ntextdump " +
                               dump1 + " attrs\n" + Key("home") + Type("1") + Key("enter") + Type("cd") + Key("home") +
                               Type("2") + Key("enter") + kSettle + kQuit;
    ASSERT_EQ(s.Run(script), 0) << s.Message();
    const std::string normal = ReadHostFile(dump0), block = ReadHostFile(dump1);
    // The VGA's 16-line cells: the underline on lines 13-14, the block over the whole cell.
    EXPECT_TRUE(Shows(normal, "cursor 21,4 lines 13-14")) << normal.substr(normal.rfind("cursor"));
    EXPECT_TRUE(Shows(block, "cursor 21,4 lines 0-15")) << block.substr(block.rfind("cursor"));
    EXPECT_EQ(s.File(), Lines({"1ab", "2cd"}));
}

}  // namespace
