// NOTEWELL's texts as its viewers show them: highlights in pairs, lines that fit their panels, and
// what the help, about and notice texts must say.
#include <gtest/gtest.h>

#include "memo/notewell.h"
#include "memo/texts.h"

namespace {

// Checks the program's fixed texts without running it. Each list is paired with the columns its
// panel has for text, and one loop goes through all lines for unpaired highlight marks and excess
// width. A second test pins the wording that has to stay, such as the keys named in the help and
// the version in the about text.
struct Text {
    const char* name;
    textkit::TextList list;
    size_t width;   // the panel's columns for text
};

TEST(Texts, HighlightsComeInPairsAndLinesFitTheirPanels) {
    const std::vector<Text> texts = {{"help", memo::HelpText(), 68},          {"about", memo::AboutText(), 68},
                                     {"notice", memo::NoticeText(), 72},      {"text entry", memo::TextEntryHelp(), 60},
                                     {"load/save", memo::LoadSaveHelp(), 60}, {"load memo", memo::LoadMemoHelp(), 60}};
    for (const Text& t : texts) {
        // An empty list would pass the loop below without a single check, so it is refused first.
        ASSERT_GT(textkit::ListCount(t.list), 0) << t.name;
        for (uint16_t i = 0; i < textkit::ListCount(t.list); ++i) {
            const std::string line = textkit::ListGet(t.list, i);
            // A ~ switches the highlight on or off, so an odd number in a line would leave it on
            // at the end.
            EXPECT_EQ(textkit::StrCountChar(line, '~') % 2, 0) << t.name << " line " << i << ": " << line;
            EXPECT_LE(textkit::LabelWidth(line), t.width) << t.name << " line " << i << ": " << line;
        }
    }
}

TEST(Texts, WhatTheTextsMustSay) {
    std::string help;
    // The line ends keep a search from matching across two lines.
    for (uint16_t i = 0; i < textkit::ListCount(memo::HelpText()); ++i) help += textkit::ListGet(memo::HelpText(), i) + "\n";
    EXPECT_EQ(textkit::ListGet(memo::HelpText(), 0), "~----------------------NOTEWELL 2.0 HELP-----------------------~");
    EXPECT_NE(help.find("~SAVE~    F3"), std::string::npos) << "F3 saves";
    EXPECT_NE(help.find("~LOAD~    F4"), std::string::npos) << "F4 loads";
    EXPECT_NE(help.find("\x03~---END---~"), std::string::npos);
    const textkit::TextList about = memo::AboutText();
    EXPECT_EQ(textkit::ListGet(about, 2), "\x03~Notewell~");
    // The \x escape takes in every hex digit that follows. V ends it here, but a text starting
    // with a digit or a letter from A to F would need the string split after \x03.
    EXPECT_EQ(textkit::ListGet(about, 3), "\x03Version 2.00");
    EXPECT_EQ(textkit::ListGet(memo::TextEntryHelp(), 1), "\x03~Text Entry Help~");
    EXPECT_EQ(textkit::ListGet(memo::LoadSaveHelp(), 1), "\x03~Load/Save Help~");
    EXPECT_EQ(textkit::ListGet(memo::LoadMemoHelp(), 1), "\x03~Load Memo Help~");
    EXPECT_EQ(textkit::ListCount(memo::KeyBarLabels()), 7);
}

}  // namespace
