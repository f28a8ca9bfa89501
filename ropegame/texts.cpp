// ropegame/texts.cpp: the help pages and the notice and warranty pages, line by line.
#include "ropegame/texts.h"

namespace ropegame {

namespace {

// Holds the help text and the notice and warranty text as constant tables, one entry per line of
// print, with a footer as the last entry of each table. HelpPage and NoticePage turn a page number
// into a span over one table, so a caller gets positions, strings and the line count together and
// nothing is copied. The tables have static storage, so a returned span stays valid for the whole
// run. The footers name the paging keys that fit a page's place in its sequence, so the switches
// and the footers must change together.
constexpr const char* kMoreAndBack = "PgUp/PgDn for more. SPACE to continue.";

// Body lines step 9 in y and a new paragraph steps 13, so the first heading sits at 52 + 13 = 65.
// The last body line, at 159, is the lowest of all the tables and still 18 above the footer at
// 177. The title is centred by spaces inside its string, not by x.
constexpr PageLine kHelp1[] = {
    {16, 25, "               Knotwin!"},
    {16, 34, "  (c) 1993 Larkspire Magazine"},
    {16, 43, "  Written by Orrin B. Fielding"},
    {16, 52, "  Graphics by Mirela Quast"},
    {16, 65, "Objective:"},
    {16, 74, "   Score points by boxing in objects"},
    {16, 83, "that pop-up on the screen without"},
    {16, 92, "hitting them."},
    {16, 105, "How to play:"},
    {16, 114, "   Use the cursor keys or a mouse to"},
    {16, 123, "move your line around the play area."},
    {16, 132, "Box objects in by forming a closed"},
    {16, 141, "rectangle with the line.  Extra"},
    {16, 150, "points can be scored by boxing in"},
    {16, 159, "more than one object at a time:"},
    {20, 177, " PgDn for more. SPACE to continue."},
};
// Finishes the sentence that page 1 breaks off after "at a time:", so the end of that page and the
// start of this one must be edited together. The footer starts at x 11, not 20, because its 38
// characters are four more than those of page 1's footer.
constexpr PageLine kHelp2[] = {
    {16, 25, "200 for 2 objects, 400 for 3, 800"},
    {16, 34, "for 4, etc.  Watch for the special"},
    {16, 43, "numbered blocks that lengthen your"},
    {16, 52, "line, and the block that will give"},
    {16, 61, "you an extra line.  Watch for the"},
    {16, 70, "lightning bolts! They can't be"},
    {16, 79, "captured!  Extra lines are also"},
    {16, 88, "at 50,000 points and every 100,000"},
    {16, 97, "points thereafter."},
    {11, 177, kMoreAndBack},
};
constexpr PageLine kHelp3[] = {
    {16, 25, "Keys:"},
    {16, 38, " F1: Help (this text)"},
    {16, 47, " F2: Disable / Enable sound."},
    {16, 56, " F3: Save game configuration file."},
    {16, 65, " F4: Increase game speed."},
    {16, 74, " F5: Decrease game speed."},
    {16, 83, " F6: Display high scores table."},
    {16, 92, " F7: Select difficulty level."},
    {16, 101, " F9: General info about program."},
    {11, 177, kMoreAndBack},
};
// The step from 123 to 141 is two line steps, which leaves one blank line before the closing note.
// Being the last page, it offers PgUp but no PgDn.
constexpr PageLine kHelp4[] = {
    {16, 25, "Command line options:"},
    {16, 38, " Syntax: KNOTWIN [options]"},
    {16, 51, " /C       Force CGA mode."},
    {16, 60, " /E    /V Force EGA mode."},
    {16, 69, " /NOMOUSE Disable mouse at startup."},
    {16, 78, " /S       Disable sound at startup."},
    {16, 87, " /VER     Version information."},
    {16, 96, " /?       Command line help."},
    {16, 105, " /EASY    Novice mode at startup."},
    {16, 114, " /MEDIUM  Intermediate at startup."},
    {16, 123, " /HARD    Expert mode at startup."},
    {16, 141, "A printable version of this"},
    {16, 150, "help is in the file KNOTWIN.TXT."},
    {20, 177, " PgUp for more. SPACE to continue."},
};

// The text begins at y 74, where the other pages begin at 25, so this table leaves the upper part
// of the page empty.
constexpr PageLine kNotice1[] = {
    {16, 74, "Knotwin! is the property of"},
    {16, 83, "Larkspire Magazine, which keeps all"},
    {16, 92, "rights in the program and its art."},
    {16, 105, "It is NOT public domain and it is"},
    {16, 114, "NOT shareware: it is yours to play"},
    {16, 123, "as a reader of this issue."},
    {16, 136, "For help, or to report copies sold"},
    {16, 145, "or passed on without leave, call"},
    {16, 154, "the reader line: (555) 014-2290."},
    {20, 177, " PgDn: warranty. SPACE to continue."},
};
constexpr PageLine kNotice2[] = {
    {16, 25, "LIMITED WARRANTY"},
    {16, 38, "Larkspire Magazine warrants that the"},
    {16, 47, "disk this program came on is free of"},
    {16, 56, "defects in material and workmanship"},
    {16, 65, "for 90 days from the day you got it."},
    {16, 78, "If it is not, send it back within"},
    {16, 87, "that time with a note of the fault,"},
    {16, 96, "and we will replace it at no charge."},
    {16, 109, "That replacement is the whole of"},
    {16, 118, "what this warranty gives you."},
    {11, 177, kMoreAndBack},
};
// "The warranty before" means the page ahead of this one, so the two must stay in this order.
constexpr PageLine kNotice3[] = {
    {16, 25, "DISCLAIMER"},
    {16, 38, "Apart from the warranty before, the"},
    {16, 47, "program is given AS IS, with no"},
    {16, 56, "promise of any kind, said or meant,"},
    {16, 65, "that it suits any purpose or that it"},
    {16, 74, "will run without a fault or a break."},
    {16, 87, "You take on the whole risk of what"},
    {16, 96, "the program does and how well it"},
    {16, 105, "does it on your machine."},
    {11, 177, kMoreAndBack},
};
constexpr PageLine kNotice4[] = {
    {16, 25, "LIMITATION OF LIABILITY"},
    {16, 38, "In no case is Larkspire Magazine, or"},
    {16, 47, "anyone who made or sent out this"},
    {16, 56, "program, liable for any loss of"},
    {16, 65, "data, time, profit or high scores,"},
    {16, 74, "or for any other damage that comes"},
    {16, 83, "from using it or from being unable"},
    {16, 92, "to use it, even when told that such"},
    {16, 101, "damage could happen."},
    {16, 114, "Our whole liability is at most what"},
    {16, 123, "you paid for this issue."},
    {11, 177, kMoreAndBack},
};
constexpr PageLine kNotice5[] = {
    {16, 25, "GOVERNING LAW"},
    {16, 38, "This agreement is governed by the"},
    {16, 47, "laws of the state in which Larkspire"},
    {16, 56, "Magazine has its offices."},
    {16, 69, "If any part of it cannot be upheld,"},
    {16, 78, "the rest still stands."},
    {16, 91, "Playing the game means you agree to"},
    {16, 100, "these terms.  Thank you, and enjoy"},
    {16, 109, "Knotwin!"},
    {20, 177, " PgUp for more. SPACE to continue."},
};

}  // namespace

// The span takes its length from the array, so a line can be added to a table without touching a
// count.
Page HelpPage(int page) {
    switch (page) {
    case 1: return kHelp1;
    case 2: return kHelp2;
    case 3: return kHelp3;
    // Page 4 and also any number outside 1 to 4 end here, so 0 or 9 gives the last page and never
    // an empty span.
    default: return kHelp4;
    }
}

Page NoticePage(int page) {
    switch (page) {
    case 1: return kNotice1;
    case 2: return kNotice2;
    case 3: return kNotice3;
    case 4: return kNotice4;
    // As in HelpPage, a number out of range gives the last page. A sixth page would need a case 5
    // for this one.
    default: return kNotice5;
    }
}

}  // namespace ropegame
