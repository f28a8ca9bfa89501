// The help text line reader: line ends, tabs, cutting and wrapping at the width, the markers, the
// WordPerfect filter (also against Debian's libwpd), and the same lines from every buffer size.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "calchelp/reader.h"
#include "calchelp/ui.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/heap.h"
#include "textkit/tests/kit.h"

namespace {

using machine::Machine;

// Text mode attributes, background in the high digit and foreground in the low one: black on light
// grey, white on green, and red on light grey.
constexpr uint8_t kText = 0x70, kHighlight = 0x2F, kSecond = 0x74;

// The default attribute lets the table write {"one"} for a plain line. The comparison covers the
// attribute as well as the text.
struct Line {
    std::string text;
    uint8_t attr = kText;
    friend bool operator==(const Line&, const Line&) = default;
};

std::ostream& operator<<(std::ostream& o, const Line& l) {
    o << '"';
    for (const char c : l.text) {
        // The casts are needed because char may be signed: without them bytes from 80h up would be
        // negative and print as long values. A bell comes out as \x7, without a leading zero.
        if (uint8_t(c) >= 0x20 && uint8_t(c) < 0x7F) o << c;
        else o << "\\x" << std::hex << int(uint8_t(c)) << std::dec;
    }
    return o << "\" attr " << std::hex << int(l.attr) << std::dec;
}

struct Reading {
    std::vector<Line> lines;
    std::vector<int32_t> starts;   // where each line began
    uint16_t bufferSize = 0;
    // Goes in as the caller's counter and holds what the reads have left of it.
    uint16_t sections = 0;
    bool wordPerfect = false;
    bool endIsEmpty = false;       // a read at the file's size gives an empty line and stays there
};

std::string Blanks(size_t n) { return std::string(n, ' '); }
std::string Repeat(char c, size_t n) { return std::string(n, c); }

// Reads the file FILE.TXT of the kit's folder from its start to its end at width, with the window
// buffer that HvAllocBuffer chooses when leaveFree bytes of heap are free (0: all of it).
Reading ReadAll(const std::string& bytes, uint16_t width, uint32_t leaveFree = 0, uint16_t sections = 0) {
    kittest::Kit kit;
    kit.Machine().Dir().Write("FILE.TXT", bytes);
    Reading out;
    out.sections = sections;
    const int status = kit.Run([&](Machine& pc) {
        calchelp::UiSetColours(pc);
        // This has to come before HvAllocBuffer, which sizes the window by the heap that is free
        // at that moment. leaveFree must not exceed what MaxAvail gives.
        if (leaveFree > 0) rt::GetMem(pc, rt::MaxAvail(pc) - leaveFree);
        calchelp::HvAllocBuffer(pc);
        calchelp::HvFileWindow& w = calchelp::HvWindow(pc);
        out.bufferSize = w.bufferSize;
        rt::File f;
        rt::Assign(f, "FILE.TXT");
        // Record size 1 makes FileSize count bytes, the unit in which pos moves.
        rt::Reset(pc, f, 1);
        w.fileSize = int32_t(rt::FileSize(pc, f));
        int32_t pos = 0;
        while (pos < w.fileSize) {
            out.starts.push_back(pos);
            Line l;
            const int32_t before = pos;
            calchelp::HvReadLine(pc, f, pos, l.text, l.attr, true, width, out.sections);
            out.lines.push_back(l);
            // A read that does not advance would repeat for ever. The line is stored before the
            // break, so the failed comparison shows it.
            if (pos == before) break;
        }
        out.wordPerfect = w.wordPerfect;
        Line end;
        // One more read at the end of the file: it must return no text and leave pos where it is.
        calchelp::HvReadLine(pc, f, pos, end.text, end.attr, true, width, out.sections);
        out.endIsEmpty = end.text.empty() && pos == w.fileSize;
        rt::Close(pc, f);
    });
    // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that returns a
    // value.
    EXPECT_EQ(status, 0) << kit.Message();
    return out;
}

// A WordPerfect 5.1 document whose text starts at offset (the prefix area before it blank).
std::string WordPerfect(const std::string& body, uint16_t offset = 16) {
    // The length is given because the literal holds zero bytes, at the first of which the string
    // would otherwise end.
    std::string doc("\xFFWPC\x00\x00\x00\x00\x01\x0A\x00\x01\x00\x00\x00\x00", 16);
    // The offset is stored low byte first: 1500 is 05DCh, so byte 4 becomes DCh and byte 5 becomes
    // 05h. The padding below then adds 1500 - 16 = 1484 zeros. An offset under 16 would make that
    // subtraction wrap.
    doc[4] = char(offset & 0xFF);
    doc[5] = char(offset >> 8);
    return doc + std::string(offset - 16u, '\0') + body;
}

struct Case {
    const char* what;
    std::string bytes;
    uint16_t width;
    std::vector<Line> lines;
};

std::vector<Case> Cases() {
    // 70 characters with the blank in column 40. At width 65 the first line keeps the blank and
    // ends there, with 40 characters, and the 30 others follow.
    const std::string longWrap = Repeat('a', 39) + " " + Repeat('b', 30);
    // Also 70 characters, but with the blank in column 33, too early to wrap at: the line is cut
    // hard into 65 and 5.
    const std::string noWrap = Repeat('a', 32) + " " + Repeat('b', 37);
    // 60 characters, which fit in 65. Without a line end after them they must not be cut at the
    // blank in column 40.
    const std::string lastLine = Repeat('a', 39) + " " + Repeat('b', 20);
    const std::string exact = Repeat('c', 50) + " " + Repeat('d', 14);
    // Some literals are split because a hex escape takes in every hex digit after it: "\x01"
    // followed directly by b would be one escape. A tab fills the line up to 9 characters, or 17
    // if it already has 9, even past the width. Centred text is padded on both sides: 30 + 5 + 30
    // = 65. With markers counted, width 10 takes "^I12345678" and shows eight characters.
    return {
        {"CR LF", "one\r\ntwo\r\n", 65, {{"one"}, {"two"}}},
        {"LF alone", "one\ntwo\n", 65, {{"one"}, {"two"}}},
        {"LF CR leaves an empty line between", "one\n\rtwo\n\r", 65, {{"one"}, {""}, {"two"}, {""}}},
        {"CR alone, twice", "a\rb\r\rc", 65, {{"a"}, {"b"}, {""}, {"c"}}},
        {"the other line ends", "a\x01" "b\x0E" "c\x8A" "d\x8D" "e\x8E" "f", 65,
         {{"a"}, {"b"}, {"c"}, {"d"}, {"e"}, {"f"}}},
        {"control characters stay", "a\x07" "b\x1A" "c", 65, {{"a\x07" "b\x1A" "c"}}},
        {"a tab at the start and after 3", "\tx\r\nabc\tx\r\n", 65, {{Blanks(9) + "x"}, {"abc" + Blanks(6) + "x"}}},
        {"a tab carries past the width", "123456789\tx", 10, {{"123456789" + Blanks(8)}, {"x"}}},
        {"cut after a blank past the middle", longWrap, 65, {{longWrap.substr(0, 40)}, {Repeat('b', 30)}}},
        {"a blank at column 33 is not past it", noWrap, 65, {{noWrap.substr(0, 65)}, {Repeat('b', 5)}}},
        {"a word longer than the width", Repeat('x', 70), 65, {{Repeat('x', 65)}, {Repeat('x', 5)}}},
        {"a line of the width and its line end", Repeat('y', 65) + "\r\nnext", 65, {{Repeat('y', 65)}, {"next"}}},
        {"the last line without a line end is whole", "first\r\n" + lastLine, 65, {{"first"}, {lastLine}}},
        {"a last line of exactly the width", exact, 65, {{exact}}},
        {"centred", "^CTitle", 65, {{Blanks(30) + "Title" + Blanks(30)}}},
        {"highlighted and centred", "^I^CHeading", 65, {{Blanks(29) + "Heading" + Blanks(29), kHighlight}}},
        {"the second colour, which wins", "^1Note\r\n^I^1Both", 65, {{"Note", kSecond}, {"Both", kSecond}}},
        {"the version", "Version ^V!", 65, {{"Version Abaxo version 1.00!"}}},
        {"only the first marker counts", "x^I^Iy\r\n^P^Pa", 65, {{"x^Iy", kHighlight}, {"^Pa"}}},
        {"markers count in the width", "^I123456789012", 10, {{"12345678", kHighlight}, {"9012"}}},
        {"no prefix: plain text", "\xFFWP\r\n\xFFWPX", 65, {{"\xFFWP"}, {"\xFFWPX"}}},
        {"WordPerfect codes",
         WordPerfect("hard\xA0space\x0A"
                     "a\xA9" "b\xAA" "c\xAB" "d\xAD" "e\xAE" "f\x0A"
                     "\xC3\x0C\xC3" "bold\xC4\x0C\xC4 text\x0A"
                     "\x80\x9F\xA1\xA8\xAC\xAF\xBFgone\x0A"
                     "\xED\xFF\x7F" "kept\x0A"
                     "x\xD0\x01\x0A\x0D\xD0y\x0D"
                     "last\x8A"),
         65,
         {{"hard space"}, {"a-b-c-d-e-f"}, {"bold text"}, {"gone"}, {"\xED\xFF\x7F" "kept"}, {"xy"}, {"last"}}},
        {"a prefix area larger than a small window", WordPerfect("text\x0Amore\x0A", 1500), 65, {{"text"}, {"more"}}},
        {"a function code longer than a small window",
         WordPerfect("before\x0A\xD1" + std::string(600, 'z') + "\xD1" "after\x0A"), 65, {{"before"}, {"after"}}},
        {"a hard space is no place to wrap",
         WordPerfect(Repeat('h', 40) + "\xA0" + Repeat('i', 30)), 65,
         {{Repeat('h', 40) + " " + Repeat('i', 24)}, {Repeat('i', 6)}}},
    };
}

TEST(LineReader, Table) {
    for (const Case& c : Cases()) {
        const Reading r = ReadAll(c.bytes, c.width);
        EXPECT_EQ(r.lines, c.lines) << c.what;
        EXPECT_TRUE(r.endIsEmpty) << c.what;
        EXPECT_EQ(r.bufferSize, 32767) << c.what;
        // With 8000 bytes free the window shrinks to 256 bytes, so the longer cases no longer fit
        // in one load and codes or lines can straddle two.
        const Reading small = ReadAll(c.bytes, c.width, 8000);
        EXPECT_EQ(small.bufferSize, 256) << c.what;
        EXPECT_EQ(small.lines, r.lines) << c.what << ": a 256-byte buffer";
        // The starts are compared too, since equal texts alone would not show a line that began at
        // a different byte.
        EXPECT_EQ(small.starts, r.starts) << c.what << ": a 256-byte buffer";
    }
}

TEST(LineReader, SectionMarksCountTheCallersCounterDown) {
    // Three lines carry a mark but the counter starts at 2: it goes to 1, to 0, and stays there
    // instead of wrapping to 65535. The third line still loses its first mark.
    const Reading r = ReadAll("^Pone\r\ntwo^P\r\n^P^Pthree\r\n", 65, 0, 2);
    EXPECT_EQ(r.lines, (std::vector<Line>{{"one"}, {"two"}, {"^Pthree"}}));
    EXPECT_EQ(r.sections, 0) << "counted down to 0 and no further";
}

TEST(LineReader, TheBufferComesFromTheFreeHeap) {
    const std::string text = "a\r\n";
    EXPECT_EQ(ReadAll(text, 65).bufferSize, 32767);
    EXPECT_EQ(ReadAll(text, 65, 40016).bufferSize, 32767);
    // 20000 free bytes give a window of 12000, or up to 16 less. The 40016 above already gives the
    // full 32767.
    const uint16_t medium = ReadAll(text, 65, 20000).bufferSize;
    EXPECT_GE(medium, 12000 - 16);
    EXPECT_LE(medium, 12000);
    EXPECT_EQ(ReadAll(text, 65, 8192).bufferSize, 256);
}

// Lines of every kind, long enough that the large window is loaded again too.
std::string LongText() {
    std::string s;
    // 90000 bytes are more than two windows of 32767. i = 0 meets all three conditions, so each
    // kind of line occurs from the start.
    for (int i = 0; s.size() < 90000; ++i) {
        s += "Line " + std::to_string(i) + (i % 3 == 0 ? "\tand a tab" : "") + "\r\n";
        // 81 characters, over the width of 65, with the blank in column 21, too early to wrap at.
        if (i % 7 == 0) s += Repeat('w', 20) + " " + Repeat('v', 60) + "\n";
        if (i % 11 == 0) s += "^I^Ca heading " + std::to_string(i) + "\n\r";
    }
    return s;
}

TEST(LineReader, EveryBufferSizeGivesTheSameLines) {
    const std::string text = LongText();
    const Reading large = ReadAll(text, 65);
    // Guards against a reading that stopped early, which the other sizes might match just as well.
    ASSERT_GT(large.lines.size(), 4000u);
    for (const uint32_t leaveFree : {20000u, 8000u}) {
        const Reading other = ReadAll(text, 65, leaveFree);
        EXPECT_EQ(other.lines, large.lines) << other.bufferSize;
        EXPECT_EQ(other.starts, large.starts) << other.bufferSize;
    }
}

std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// wpd2text's lines, with its no-break space (UTF-8 C2 A0) as the blank the viewer shows.
std::vector<std::string> Wpd2Text(const std::string& path) {
    std::vector<std::string> lines;
    // Both paths are quoted for the shell, as either may contain blanks. If the pipe cannot be
    // opened the list stays empty, and the caller's check on its size fails.
    FILE* p = popen(("\"" + std::string(LKS_WPD2TEXT) + "\" \"" + path + "\"").c_str(), "r");
    if (p == nullptr) return lines;
    std::string all;
    char b[4096];
    for (size_t n; (n = fread(b, 1, sizeof b, p)) > 0;) all.append(b, n);
    EXPECT_EQ(pclose(p), 0);
    // The search starts over after each replacement. It ends because every pass removes one C2 A0
    // pair and puts in a plain blank.
    for (size_t at; (at = all.find("\xC2\xA0")) != std::string::npos;) all.replace(at, 2, " ");
    std::istringstream in(all);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}

TEST(LineReader, TheWordPerfectIntroductionReadsAsLibwpdReadsIt) {
    ASSERT_NE(std::string(LKS_WPD2TEXT), "") << "wpd2text is missing: run scripts/setup.sh (libwpd-tools)";
    const std::string path = LKS_BINARY_DIR "/calchelp/ABAXO.WP5";
    const std::string doc = FileBytes(path);
    ASSERT_FALSE(doc.empty()) << path;
    const Reading r = ReadAll(doc, 65);
    EXPECT_TRUE(r.wordPerfect);
    std::vector<std::string> ours;
    // Only the texts are compared, as the tool's plain output has no attributes.
    for (const Line& l : r.lines) ours.push_back(l.text);
    const std::vector<std::string> theirs = Wpd2Text(path);
    // Without a minimum, two empty lists would count as agreement.
    ASSERT_GT(theirs.size(), 30u);
    EXPECT_EQ(ours, theirs);
    // The codes the conversion put in: bold, hard hyphens and hard spaces, none shown as such.
    EXPECT_NE(doc.find("\xC3\x0C\xC3"), std::string::npos);
    // The document must really contain these codes, or the equal lines above would say nothing
    // about how they are filtered.
    EXPECT_NE(doc.find('\xA9'), std::string::npos);
    EXPECT_NE(doc.find('\xA0'), std::string::npos);
    EXPECT_EQ(ours.at(0), " Welcome to Abaxo");
    EXPECT_EQ(ours.at(1), "Abaxo version 1.00");
    EXPECT_EQ(ReadAll(doc, 65, 8000).lines, r.lines) << "a 256-byte buffer";
}

}  // namespace
