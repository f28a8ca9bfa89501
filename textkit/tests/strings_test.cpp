// The text layer: lists, labels and their hot keys, strings, numbers, dates and times, the I/O
// error texts, and the writers of marked-up text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/runtime/errors.h"
#include "platform/runtime/files.h"
#include "textkit/strings.h"
#include "textkit/tests/kit.h"
#include "textkit/video.h"

namespace {

using machine::Machine;
using namespace textkit;

constexpr std::string_view kThreeLines[] = {"\x03~Y~es", "", "two ~words~"};
// The byte count is worked out at compile time and passed as the template argument, so the list is
// a constant of exactly the right size.
constexpr auto kThree = TextListOf<TextListBytes(kThreeLines)>(kThreeLines);

TEST(TextLists, CountGetItemSizeAndWidths) {
    // An empty list is just its end mark, which is why its size is 1 and not 0.
    const std::vector<uint8_t> empty = {kListEnd};
    EXPECT_EQ(ListCount(empty), 0);
    EXPECT_EQ(ListGet(empty, 0), "");
    EXPECT_EQ(ListSize(empty), 1);
    EXPECT_EQ(ListItemPtr(empty, 0).data(), empty.data());

    // The end mark takes 1 byte and each line its length byte plus its text: 1 + 6, 1 + 0 and 1 +
    // 11, 21 bytes in all.
    EXPECT_EQ(kThree.size(), 1 + 7 + 1 + 12u);
    EXPECT_EQ(ListCount(kThree), 3);
    EXPECT_EQ(ListGet(kThree, 0), "\x03~Y~es");
    EXPECT_EQ(ListGet(kThree, 1), "");
    EXPECT_EQ(ListGet(kThree, 2), "two ~words~");
    EXPECT_EQ(ListGet(kThree, 3), "");
    EXPECT_EQ(ListItemPtr(kThree, 2)[0], 11);
    EXPECT_EQ(ListItemPtr(kThree, 3)[0], kListEnd);
    // However far past the end the index is, the pointer stops at the end mark, with that one byte
    // left.
    EXPECT_EQ(ListItemPtr(kThree, 9).size(), 1u);
    EXPECT_EQ(ListSize(kThree), kThree.size());
    EXPECT_EQ(ListMaxWidth(kThree), 9);      // "two words"; the chr(3) of line 0 counts
    EXPECT_EQ(ListTotalWidth(kThree), 4 + 0 + 9);
    // The list built at run time must have the same bytes as the constant one.
    EXPECT_EQ(MakeTextList({"\x03~Y~es", "", "two ~words~"}), std::vector<uint8_t>(kThree.begin(), kThree.end()));

    // A list cut short (no FFh, or a line running past its bytes) ends where its bytes end.
    const std::vector<uint8_t> cut = {2, 'a', 'b', 5, 'c'};
    // The second line claims five characters but only one is left, so it is not counted.
    EXPECT_EQ(ListCount(cut), 1);
    EXPECT_EQ(ListGet(cut, 1), "");
    // Three bytes for "ab" with its length, and one more as for an end mark.
    EXPECT_EQ(ListSize(cut), 4);
    EXPECT_EQ(ListCount(std::vector<uint8_t>{}), 0);
}

TEST(Labels, ShownWidthAndHotKeys) {
    // Here neither the chr(3) nor the marks count, whereas ListMaxWidth above does count the
    // chr(3).
    EXPECT_EQ(LabelWidth("\x03~Y~es"), 3);
    EXPECT_EQ(LabelWidth("Alt-~C~ancel"), 10);
    struct Case {
        const char* label;
        // With alt set, a bare hot key is taken as its Alt combination: ~S~ave gives 1F00h, as if
        // "Alt-" stood before it.
        bool alt;
        // Scan code in the high byte, character in the low one: 1559h is scan code 15h with "Y"
        // (59h). Zero means that the label has no hot key.
        uint16_t key;
    };
    // A small letter gives its capital, so ~z~ap ends in 5Ah. A prefix counts only right before
    // the mark: "Alt- ~L~oad", with a blank between, is the plain L key. A single mark, an empty
    // pair or an unknown name such as ~Hi~ gives 0.
    const std::vector<Case> cases = {
        {"~Y~es", false, 0x1559},       {"C~o~ntinue", false, 0x184F},   {"Alt-~L~oad", false, 0x2600},
        {"~S~ave", true, 0x1F00},       {"Ctrl-~S~ave", false, 0x1F13},  {"~ESC~ EXIT ", false, 0x011B},
        {"Press ~Esc~", false, 0x011B}, {"~F1~ HELP", false, 0x3B00},    {"~F10~", false, 0x4400},
        {"~10~", false, 0x4400},        {"Shift-~F3~", false, 0x5600},   {"Alt-~F1~", false, 0x6800},
        {"~F10~", true, 0x7100},        {"Ctrl-~F1~", false, 0x5E00},    {"~~", false, 0},
        {"No mark", false, 0},          {"~?~", false, 0},               {"one ~", false, 0},
        {"~:~", false, 0x0000},         {"Alt- ~L~oad", false, 0x264C},  {"~0~", false, 0x0B30},
        {"~z~ap", false, 0x2C5A},       {"~F5~ PRINT", false, 0x3F00},   {"~Hi~", false, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(KeyFromLabel(c.label, c.alt), c.key) << c.label << " alt " << c.alt;
}

TEST(Strings, Routines) {
    // Only a to z change; the character 84h stays as it is.
    EXPECT_EQ(StrUpper("abz-ABZ \x84"), "ABZ-ABZ \x84");
    EXPECT_EQ(StrLower("ABZ-abz"), "abz-abz");
    EXPECT_EQ(StrFill('*', 3), "***");
    // A string holds 255 characters at most, and a longer fill is cut to that.
    EXPECT_EQ(StrFill('*', 300).size(), 255u);
    EXPECT_EQ(StrStrip("~F1~ HELP", '~'), "F1 HELP");
    EXPECT_EQ(StrReplaceChar("a.b.c", '.', '\\'), "a\\b\\c");
    EXPECT_EQ(StrCountChar("a~b~c", '~'), 2);
    EXPECT_EQ(StrFitBlank("abc", 5), "abc  ");
    EXPECT_EQ(StrFitBlank("abcdef", 4), "abcd");
    EXPECT_EQ(StrPadRight("ab", '.', 4), "ab..");
    EXPECT_EQ(StrPadLeft("42", '0', 5), "00042");
    // Too long a text loses its left end here, while StrFitBlank above cuts the right end.
    EXPECT_EQ(StrPadLeft("123456", ' ', 4), "3456");
    EXPECT_EQ(StrTrimRight("name   ", ' '), "name");
    // Five blanks are spare: two go to the left, and the odd one goes to the right.
    EXPECT_EQ(StrCentre("abc", '*', 8), "**abc***");
    EXPECT_EQ(StrCentre("abcdefghij", '*', 8), "abcdefgh");
    EXPECT_EQ(StrBinary8(0x08), "00001000");
    EXPECT_EQ(StrFromInt(-32768), "-32768");
    EXPECT_EQ(StrFromIntWidth(42, 5), "   42");
    // The width is a minimum: a number that needs more room is not cut.
    EXPECT_EQ(StrFromIntWidth(-1234, 2), "-1234");
    EXPECT_EQ(StrFromLongWidth(1457664, 9), "  1457664");
    EXPECT_EQ(StrFromReal(1.5, 6, 2), "  1.50");
    // -0.25 is exact in binary and lies halfway between the two candidates; the result is -0.2,
    // not -0.3. Width 0 adds no blanks.
    EXPECT_EQ(StrFromReal(-0.25, 0, 1), "-0.2");
    EXPECT_EQ(StrFromReal(3.0, 3, 0), "  3");
}

TEST(Strings, PositionsAndWords) {
    // Positions count from 1, and 0 means not found. The cases include a start of 0, which works
    // like 1, a start past the end, and an empty text to look for, which is not found.
    struct Pos {
        int start;
        const char *sub, *s;
        int at;
    };
    for (const Pos& p : std::vector<Pos>{{1, "abc", "abc", 1}, {3, "b", "abab", 4}, {5, "b", "abab", 0},
                                         {0, "a", "a", 1}, {1, "", "abc", 0}, {1, "a", "", 0}, {2, "abc", "abc", 0}})
        EXPECT_EQ(StrPosFrom(p.start, p.sub, p.s), p.at) << p.start << " " << p.sub << " in " << p.s;
    // The words start at 1 and 4. A position already on the start of a word stays there in both
    // directions, and with no further word StrNextWord gives one past the end, 6.
    const std::string s = "ab cd";
    EXPECT_EQ(StrNextWord(s, 1), 1);
    EXPECT_EQ(StrNextWord(s, 2), 4);
    EXPECT_EQ(StrNextWord(s, 4), 4);
    EXPECT_EQ(StrNextWord(s, 5), 6);
    EXPECT_EQ(StrNextWord("", 1), 1);
    EXPECT_EQ(StrNextWord("  x", 0), 3);
    EXPECT_EQ(StrPrevWord(s, 5), 4);
    EXPECT_EQ(StrPrevWord(s, 4), 4);
    EXPECT_EQ(StrPrevWord(s, 3), 1);
    EXPECT_EQ(StrPrevWord(s, 2), 1);
    EXPECT_EQ(StrPrevWord(s, 0), 1);
    EXPECT_EQ(StrPrevWord("one   two", 6), 1);
    // A position past the end is taken as the end, so the last word is found, at 7.
    EXPECT_EQ(StrPrevWord("one   two", 40), 7);
    // With nothing but blanks the search ends at 1.
    EXPECT_EQ(StrPrevWord("   ", 3), 1);
}

// Directories after the drive give way to "..." one by one until the path fits. The full path has
// 21 characters; at most 18 allows the form with 1993 and JUNE, which has 17. The shortest form,
// D:\...\, stays at 7 characters even when 4 are asked for, and a path without a directory to drop
// is left alone.
TEST(Strings, ShortenedPathsKeepTheDriveAndFit) {
    struct Case {
        const char* path;
        int max;
        const char* out;
    };
    const std::vector<Case> cases = {
        {"D:\\LETTERS\\1993\\JUNE\\", 30, "D:\\LETTERS\\1993\\JUNE\\"},
        {"D:\\LETTERS\\1993\\JUNE\\", 18, "D:\\...\\1993\\JUNE\\"},
        {"D:\\LETTERS\\1993\\JUNE\\", 13, "D:\\...\\JUNE\\"},
        {"D:\\LETTERS\\1993\\JUNE\\", 8, "D:\\...\\"},
        {"D:\\LETTERS\\1993\\JUNE\\", 4, "D:\\...\\"},
        {"D:\\VERYLONGNAME", 6, "D:\\VERYLONGNAME"},
    };
    for (const Case& c : cases) {
        // StrShortenPath changes its argument, so every case works on a copy.
        std::string p = c.path;
        StrShortenPath(p, c.max);
        EXPECT_EQ(p, c.out) << c.path << " to " << c.max;
    }
}

TEST(Numbers, ClampsWrapsAndDistances) {
    // The arguments are low, value, high. Past one end WrapInt goes to the other, while ClampInt
    // stops at the nearer one.
    EXPECT_EQ(WrapInt(1, 0, 10), 10);
    EXPECT_EQ(WrapInt(1, 11, 10), 1);
    EXPECT_EQ(WrapInt(1, 5, 10), 5);
    EXPECT_EQ(ClampInt(1, 0, 10), 1);
    EXPECT_EQ(ClampInt(1, 12, 10), 10);
    EXPECT_EQ(ClampByte(10, 200, 100), 100);
    EXPECT_DOUBLE_EQ(ClampReal(0.5, 7.25, 5.5), 5.5);
    EXPECT_EQ(MaxByte(3, 200), 200);
    EXPECT_EQ(MaxInt(-3, -7), -3);
    EXPECT_EQ(MinInt(-3, -7), -7);
    EXPECT_TRUE(InRange(1, 1, 1));
    EXPECT_FALSE(InRange(1, 0, 10));
    // Both pointers mean the linear address 10010h, 1000h * 16 + 10h and 1001h * 16, so the
    // distance is 0 although segments and offsets differ.
    EXPECT_EQ(FarDistance({0x0010, 0x1000}, {0x0000, 0x1001}), 0u);
    // A distance of 64K does not fit in 16 bits, so the result has to be wider than an offset.
    EXPECT_EQ(FarDistance({0x0000, 0x1000}, {0x0000, 0x2000}), 0x10000u);
    const TextRect r = TextRectFromSize(3, 3, 20, 75);
    // Both corners belong to the rectangle, so 20 rows from row 3 end at 3 + 20 - 1 = 22.
    EXPECT_EQ(r.bottom, 22);
    EXPECT_EQ(r.right, 77);
}

TEST(DateAndTime, NamesNumbersAndTheDosClock) {
    // Numbers past the end wrap round: 9 - 7 = 2 is Tuesday when Sunday is 0, and month 13 is
    // January. The names carry a blank at the end.
    EXPECT_EQ(StrWeekday(9), "Tuesday ");
    EXPECT_EQ(StrMonth(13), "January ");
    EXPECT_EQ(StrMonth(12), "December ");
    EXPECT_EQ(StrDateNumericOf(1993, 12, 5, 0, false, false), "12-05-93");
    EXPECT_EQ(StrDateNumericOf(1993, 12, 5, 0, false, true), "12-05-1993");
    // The weekday is the number passed in, here 0, and is not worked out from the date. The first
    // flag adds its name, the second writes the year in full.
    EXPECT_EQ(StrDateNumericOf(1993, 12, 5, 0, true, false), "Sunday 12-05-93");
    EXPECT_EQ(StrDateLongOf(1993, 12, 5, 0, false, true), "December 5, 1993");
    EXPECT_EQ(StrDateLongOf(1993, 12, 5, 0, true, true), "Sunday, December 5, 1993");
    EXPECT_EQ(StrDateLongOf(2001, 12, 5, 3, false, false), "December 5, 01");
    struct Time {
        int h, m, s;
        bool seconds;
        const char* text;
    };
    // Hour 0 is shown as 12 am and hour 12 as 12 pm. Minutes and seconds always have two digits,
    // the hour no leading zero.
    for (const Time& t : std::vector<Time>{{0, 5, 9, false, "12:05 am"}, {0, 5, 9, true, "12:05:09 am"},
                                           {12, 0, 0, false, "12:00 pm"}, {13, 30, 0, false, "1:30 pm"},
                                           {9, 5, 0, false, "9:05 am"}, {12, 30, 7, true, "12:30:07 pm"}})
        EXPECT_EQ(StrTimeOf(t.h, t.m, t.s, t.seconds), t.text);

    platform::PcConfig config;
    config.year = 2001, config.month = 12, config.day = 5;
    // The machine's clock starts at 13:30:07, so the routines that ask DOS can be checked against
    // a known time.
    config.bootSeconds = 13 * 3600 + 30 * 60 + 7;
    kittest::Kit kit(config);
    std::string numeric, longDate, time;
    ASSERT_EQ(kit.Run([&](Machine& pc) {
        numeric = StrDateNumeric(pc, false, false);
        longDate = StrDateLong(pc, true, true);
        time = StrTime(pc, true);
    }), 0) << kit.Message();
    EXPECT_EQ(numeric, "12-05-01");
    EXPECT_EQ(longDate, "Wednesday, December 5, 2001");
    // The seconds may have moved on by the time the clock is read, so only the hour, the minute
    // and the "pm" are compared.
    EXPECT_EQ(time.substr(0, 5), "1:30:");
    EXPECT_EQ(time.substr(time.size() - 3), " pm");
}

TEST(IoErrors, TheTextOfTheLastFileOperationAndTheDiskReset) {
    EXPECT_EQ(IoErrorMessage(101), "Disk full.");
    EXPECT_EQ(IoErrorMessage(152), "Drive not ready.");
    EXPECT_EQ(IoErrorMessage(99), "Unknown Error.");
    kittest::Kit kit;
    std::vector<std::string> texts, kept;
    std::vector<int> resets;
    ASSERT_EQ(kit.Run([&](Machine& pc) {
        // Count the disk resets (DOS 0Dh) on the way to DOS.
        int count = 0;
        // The old vector is kept so that the counting handler can pass each call on, and so that
        // it can be put back at the end.
        const machine::FarPtr dos = pc.GetVector(0x21);
        pc.SetVector(0x21, pc.AddProgramHandler([&pc, &count, dos](machine::Regs& r) {
            if (r.AH() == 0x0D) ++count;
            pc.CallInterruptHandler(dos, r);
        }));
        // With I/O checking off, the failed Reset leaves its error code to be asked for instead of
        // ending the program.
        rt::SetIoCheck(pc, false);
        rt::File f;
        rt::Assign(f, "NOFILE.DAT");
        rt::Reset(pc, f);
        texts.push_back(IoErrorText(pc));
        kept.push_back(ErrorText(pc));
        resets.push_back(count);
        // Asking takes the error away: the second call finds none, gives "", clears the kept text
        // too and does no further disk reset.
        texts.push_back(IoErrorText(pc));
        kept.push_back(ErrorText(pc));
        resets.push_back(count);
        rt::Assign(f, "Q:\\X.DAT");
        rt::Reset(pc, f);
        texts.push_back(IoErrorText(pc));
        resets.push_back(count);
        // The handler refers to the local count, so the old vector goes back before that variable
        // is gone.
        pc.SetVector(0x21, dos);
    }), 0) << kit.Message();
    EXPECT_EQ(texts, (std::vector<std::string>{"File not found.", "", "Path not found."}));
    EXPECT_EQ(kept, (std::vector<std::string>{"File not found.", ""}));
    // One reset for each error that was reported: the count stays at 1 over the empty answer and
    // goes to 2 with the missing drive.
    EXPECT_EQ(resets, (std::vector<int>{1, 1, 2}));
}

TEST(HotText, HighlightsBetweenMarksAndKeepsTheScreenElsewhere) {
    kittest::Kit kit;
    ASSERT_EQ(kit.Run([&](Machine& pc) {
        VidInit(pc);
        VidFillRect(pc, 1, 1, 5, 80, 0x17, ' ');
        // 1Eh is only for the text between marks; the rest keeps the 17h already on the screen.
        TextWriteHot(pc, 1, 10, 0x1E, "~F1~ HELP");
        TextWriteHot(pc, 2, 10, 0x1E, "\x03" "centred ~x~");
        TextWriteHot(pc, 3, 10, 0x1E, "a~b~~c~d");
        TextWriteHot(pc, 4, 10, 0x1E, "open ~end");
        TextWriteBare(pc, 5, 10, "~S~ave");
    }), 0) << kit.Message();
    const std::string& d = kit.Snap("end").dump;
    EXPECT_EQ(kittest::Kit::DumpRow(d, 1).substr(9, 7), "F1 HELP");
    // The dump has two hex digits for each column, so column 10 starts at offset 18. Two columns
    // for "F1" are highlighted and the five for " HELP" are not.
    EXPECT_EQ(kittest::Kit::DumpAttrs(d, 1).substr(18, 14), "1E1E1717171717");
    // The chr(3) is dropped and does not centre anything here: the text still starts in column 10.
    EXPECT_EQ(kittest::Kit::DumpRow(d, 2).substr(9, 10), "centred x ");
    EXPECT_EQ(kittest::Kit::DumpAttrs(d, 2).substr(34, 4), "1E17");
    // A "~" right after a closing one is shown as it stands; the next one opens a pair that runs
    // to the end.
    EXPECT_EQ(kittest::Kit::DumpRow(d, 3).substr(9, 6), "ab~cd ");
    EXPECT_EQ(kittest::Kit::DumpAttrs(d, 3).substr(18, 12), "171E17171E17");
    EXPECT_EQ(kittest::Kit::DumpRow(d, 4).substr(9, 9), "open end ");
    // A mark that is never closed highlights up to the end of the text, but not the blank after
    // it.
    EXPECT_EQ(kittest::Kit::DumpAttrs(d, 4).substr(28, 8), "1E1E1E17");
    EXPECT_EQ(kittest::Kit::DumpRow(d, 5).substr(9, 5), "Save ");
    // TextWriteBare drops the marks as well, but highlights nothing: the S keeps 17h like the
    // rest.
    EXPECT_EQ(kittest::Kit::DumpAttrs(d, 5).substr(18, 8), "17171717");
}

}  // namespace
