// tools/menu_content.cpp: reading content/menu into the block's records.
#include "tools/menu_content.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <sstream>

#include "gfxkit/font.h"

namespace tools::menublock {

namespace fs = std::filesystem;

namespace {

// Reads the menu's content folder into one Content. Statements cuts issue.menu and the page files
// into Statement records, Words walks through the words of one record, and Reader turns them into
// items, pages, images and lists. Reader::Run takes the issue file first, then the page files it
// lists, and last replaces the page names used by items and ads with numbers. Bad input is
// reported by throwing ContentError, mostly with file and line. CheckArticle and SizeCopyRows are
// separate steps, one for the bytes of an article and one for the file sizes in the copy rows.
std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    if (!in) throw ContentError("cannot read " + p.string());
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// One line of a content file: its words up to a lone ":" and the text after it.
struct Statement {
    std::string file;
    int line = 0;
    std::vector<std::string> words;
    std::string text;
    bool hasText = false;

    // Being noreturn, it lets functions such as ImageNumber and Number end in a call to Fail
    // without returning a value. The message has the form "issue.menu:12: why".
    [[noreturn]] void Fail(const std::string& why) const {
        throw ContentError(file + ":" + std::to_string(line) + ": " + why);
    }
};

// Texts are code page 437 bytes: "\xNN" writes any byte, "\\" a backslash.
std::string Unescape(const std::string& s, const std::string& where) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '\\') {
            out += s[i];
        } else if (i + 1 < s.size() && s[i + 1] == '\\') {
            out += '\\', ++i;
        } else if (i + 3 < s.size() && s[i + 1] == 'x' && std::isxdigit(uint8_t(s[i + 2])) &&
                   std::isxdigit(uint8_t(s[i + 3]))) {
            // Both digits were tested before, so stoi cannot throw here. The four characters \x82
            // become one byte: i moves on by 3 here and by 1 in the loop.
            out += char(std::stoi(s.substr(i + 2, 2), nullptr, 16)), i += 3;
        } else {
            // A lone backslash is refused instead of being kept, so a mistyped escape cannot slip
            // into the menu's texts.
            throw ContentError(where + ": a backslash starts \\xNN or \\\\");
        }
    }
    return out;
}

Statement Parse(const std::string& file, int number, const std::string& raw) {
    Statement s;
    s.file = file;
    s.line = number;
    std::istringstream in(raw);
    std::string w;
    size_t consumed = 0;
    while (in >> w) {
        // Only a colon with blanks around it ends the words; in "C:" or "a:b" it stays part of the
        // word. Later colons belong to the text.
        if (w == ":") {
            // When the colon is the last thing on the line, the stream has reached its end and
            // tellg gives -1. That is taken as the line's full length, which makes the text empty.
            consumed = size_t(in.tellg() == -1 ? raw.size() : size_t(in.tellg()));
            s.hasText = true;
            // Skips the one blank after the colon and keeps any others, so a text can begin with
            // blanks.
            s.text = consumed < raw.size() ? raw.substr(consumed + 1) : "";
            break;
        }
        s.words.push_back(w);
    }
    return s;
}

std::vector<Statement> Statements(const fs::path& path) {
    std::vector<Statement> out;
    std::istringstream in(ReadFile(path));
    std::string raw;
    int number = 0;
    while (std::getline(in, raw)) {
        ++number;
        // getline removes only the line feed, so in a file with CR LF line ends the carriage
        // return would otherwise become the last character of the text.
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        const size_t first = raw.find_first_not_of(" \t");
        // Blank lines and lines starting with # give no statement, but they have been counted, so
        // the numbers in messages match the file. A # further along the line is ordinary text.
        if (first == std::string::npos || raw[first] == '#') continue;
        out.push_back(Parse(path.filename().string(), number, raw.substr(first)));
        if (raw[first] == '>' || raw[first] == '*') {
            // A text line of a page: everything after the marker and one blank, as written.
            Statement& s = out.back();
            // Replaces the words Parse found, so a lone colon within a page's text stays part of
            // the text.
            s.words = {std::string(1, raw[first])};
            const std::string rest = raw.substr(first + 1);
            s.text = !rest.empty() && rest[0] == ' ' ? rest.substr(1) : rest;
            s.hasText = true;
        }
        Statement& s = out.back();
        // Only the text is unescaped, and only after the line has been split; the words stay as
        // written.
        s.text = Unescape(s.text, s.file + ":" + std::to_string(s.line));
    }
    return out;
}

// Reads words one after another, with the statement for the error messages.
class Words {
public:
    explicit Words(const Statement& s) : s_(s) {}
    bool Done() const { return at_ >= s_.words.size(); }
    const std::string& Peek() const {
        // Next and Number go through here, so a line that is too short ends in a message and not
        // in a read past the last word.
        if (Done()) s_.Fail("the line ends too early");
        return s_.words[at_];
    }
    std::string Next() {
        const std::string w = Peek();
        ++at_;
        return w;
    }
    // Moves on only when the word matches, so a caller can try one optional word after another
    // without losing any.
    bool Take(const std::string& w) {
        if (Done() || s_.words[at_] != w) return false;
        ++at_;
        return true;
    }
    void Expect(const std::string& w) {
        if (!Take(w)) s_.Fail("expected \"" + w + "\"");
    }
    long Number() {
        std::string w = Next();
        int base = 10;
        // A trailing h marks a hexadecimal number: "1Fh" is 31, while "1F" is refused.
        if (!w.empty() && (w.back() == 'h' || w.back() == 'H')) w.pop_back(), base = 16;
        try {
            size_t used = 0;
            const long v = std::stol(w, &used, base);
            // stol stops at the first character it cannot use, so a word such as "12x" is caught
            // by comparing lengths. A lone "h" leaves an empty string, for which stol throws, and
            // it ends in the same message.
            if (used == w.size()) return v;
        } catch (const std::exception&) {
        }
        // Next has already moved on, so the word to quote, with its h, is the one before at_.
        s_.Fail("\"" + s_.words[at_ - 1] + "\" is not a number");
    }
    int16_t Int16() { return Checked<int16_t>(-32768, 32767); }
    uint16_t Word() { return Checked<uint16_t>(0, 65535); }
    uint8_t Byte() { return Checked<uint8_t>(0, 255); }
    // Called once a statement has been read; it turns a misspelt or misplaced optional word into
    // an error instead of ignoring it.
    void End() const {
        if (!Done()) s_.Fail("unexpected \"" + s_.words[at_] + "\"");
    }
    const Statement& Where() const { return s_; }

private:
    // The range is tested on the long value before it is narrowed: 70000 as a word is refused
    // instead of wrapping round to 4464.
    template <class T>
    T Checked(long low, long high) {
        const long v = Number();
        if (v < low || v > high) s_.Fail(std::to_string(v) + " is out of range");
        return T(v);
    }
    // Kept as a reference, so the statement must outlive the Words that reads it.
    const Statement& s_;
    size_t at_ = 0;
};

// Gives the font used to measure texts while reading. The order of the list defines the font
// numbers of the content files, 0 for TextBox up to 3 for Euro3, and an index beyond it falls back
// to 0.
gfxkit::Font FontOf(uint16_t index) {
    constexpr gfxkit::BuiltinFont kFonts[] = {gfxkit::BuiltinFont::TextBox, gfxkit::BuiltinFont::IconTwo,
                                              gfxkit::BuiltinFont::System8x8, gfxkit::BuiltinFont::Euro3};
    gfxkit::Font f;
    f.Init(gfxkit::FontBuiltin(kFonts[index < 4 ? index : 0]));
    return f;
}

// "at X Y font F colour C [centre]": a placed line; centre makes X the text's centre.
Line PlacedLine(Words& w, const std::string& text) {
    Line l;
    w.Expect("at");
    l.x = w.Int16();
    l.y = w.Int16();
    w.Expect("font");
    l.font = w.Word();
    if (l.font > 3) w.Where().Fail("font " + std::to_string(l.font) + " is not 0 to 3");
    w.Expect("colour");
    l.colour = w.Int16();
    l.text = text;
    // The width depends on font and text, so this comes after both are known. With X 320 and a
    // text 101 pixels wide the line starts at 320 - 50 = 270.
    if (w.Take("centre")) l.x = int16_t(l.x - FontOf(l.font).TextWidth(text) / 2);
    return l;
}

// Fills c_ while it walks the statements. An image must be declared before a statement in the
// issue file that names it, because it is looked up at once; page names may be used before the
// pages list, as they are looked up at the end.
class Reader {
public:
    explicit Reader(const fs::path& dir) { c_.dir = dir; }
    Content Run();

private:
    IndexedPicture Png(const Statement& s, const std::string& file);
    uint16_t ImageNumber(const Statement& s, const std::string& name) const;
    uint16_t PageNumber(const Statement& s, const std::string& name) const;
    std::string Article(const Statement& s, const std::string& name);
    void ImagePosition(Words& w, uint16_t& number, uint16_t& ex, uint16_t& ey, uint16_t& cx, uint16_t& cy);
    void Program(Words& w, std::string& program, std::string& parameter, bool withParameter);
    void Statement1(const Statement& s);
    void Item(Words& w, const Statement& s);
    void Submenu(std::vector<Statement>::const_iterator& it, std::vector<Statement>::const_iterator end,
                 std::vector<SubmenuEntry>& into);
    void Ad(Words& w, const Statement& s);
    void Copy(Words& w, const Statement& s);
    void ReadPage(const std::string& name);

    Content c_;
    // The order of this list numbers the pages from 1 and is also the order in which their files
    // are read.
    std::vector<std::string> pageNames_;
    std::vector<std::pair<Statement, std::string>> pendingPages_;   // item and ad page names
};

IndexedPicture Reader::Png(const Statement& s, const std::string& file) {
    IndexedPicture p;
    std::string error;
    // The path is relative to the content folder, and a picture that cannot be read is reported at
    // the statement that names it.
    if (!ReadIndexedPng((c_.dir / file).string(), p, error)) s.Fail(error);
    return p;
}

uint16_t Reader::ImageNumber(const Statement& s, const std::string& name) const {
    // The first four images are the fixed ones and cannot be named by items or pages. The search
    // starts behind them, so index 4 is image 1. If a name occurs twice, the first one is taken.
    for (size_t i = 4; i < c_.images.size(); ++i)
        if (c_.images[i].name == name) return uint16_t(i - 3);
    s.Fail("no image named \"" + name + "\"");
}

uint16_t Reader::PageNumber(const Statement& s, const std::string& name) const {
    const auto it = std::find(pageNames_.begin(), pageNames_.end(), name);
    if (it == pageNames_.end()) s.Fail("no page named \"" + name + "\" in the pages list");
    // Page numbers count from 1, so the first name in the list gives 1.
    return uint16_t(it - pageNames_.begin() + 1);
}

std::string Reader::Article(const Statement& s, const std::string& name) {
    if (!fs::exists(c_.dir / "articles" / name)) s.Fail("the text file articles/" + name + " does not exist");
    // An article used in several places is listed once, in the order of first use.
    if (std::find(c_.articles.begin(), c_.articles.end(), name) == c_.articles.end()) c_.articles.push_back(name);
    return name;
}

void Reader::ImagePosition(Words& w, uint16_t& number, uint16_t& ex, uint16_t& ey, uint16_t& cx, uint16_t& cy) {
    number = ImageNumber(w.Where(), w.Next());
    ex = w.Word();
    ey = w.Word();
    // The CGA position is the EGA one unless a "cga" pair follows: "logo 10 20" stands at 10, 20
    // in both, "logo 10 20 cga 10 18" moves only the CGA variant.
    cx = ex, cy = ey;
    if (w.Take("cga")) cx = w.Word(), cy = w.Word();
}

// "run PROGRAM [param TEXT]" or "browse FILE": a program and its parameter.
void Reader::Program(Words& w, std::string& program, std::string& parameter, bool withParameter) {
    // With neither "browse" nor "run" both strings are left as they were. Ad relies on this to
    // notice that the program is missing; an item may do without one.
    if (w.Take("browse")) {
        program = "BROWSER";
        parameter = Article(w.Where(), w.Next());
    } else if (w.Take("run")) {
        program = w.Next();
        // Without withParameter a "param" stays unread, and the caller's End then refuses it.
        if (withParameter && w.Take("param")) parameter = w.Next();
    }
}

void Reader::Item(Words& w, const Statement& s) {
    menublock::Item item;
    item.name = w.Next();
    const std::string kind = w.Next();
    if (kind != "button" && kind != "program") s.Fail("an item is a button or a program, not \"" + kind + "\"");
    item.kind = kind == "button" ? 1 : 2;
    w.Expect("rect");
    for (int16_t& v : item.rect) v = w.Int16();
    if (w.Take("image")) ImagePosition(w, item.imageNumber, item.egaX, item.egaY, item.cgaX, item.cgaY);
    w.Expect("label");
    item.labelX = w.Word();
    item.labelY = w.Word();
    // Measured in font 1, the font in which DescribeContent expects item labels. The statement's
    // text is used because item.label is not set yet.
    if (w.Take("centre")) item.labelX = uint16_t(item.labelX - FontOf(1).TextWidth(s.text) / 2);
    w.Expect("page");
    // The page's number is not known yet. Each item adds one entry here and one to c_.items, and
    // Run relies on both being in the same order.
    pendingPages_.push_back({s, w.Next()});
    Program(w, item.program, item.textFile, false);
    if (w.Take("spare")) item.spare = w.Word();
    w.End();
    item.label = s.text;
    c_.items.push_back(item);
}

void Reader::Submenu(std::vector<Statement>::const_iterator& it, std::vector<Statement>::const_iterator end,
                     std::vector<SubmenuEntry>& into) {
    // it belongs to the loop in Run. The first step leaves the opening line, and on return it
    // stands on the "end" line, so Run goes on with the statement after the list.
    for (++it; it != end; ++it) {
        Words w(*it);
        const std::string what = w.Next();
        if (what == "end") return;
        if (what != "heading" && what != "entry" && what != "exit") it->Fail("expected heading, entry, exit or end");
        SubmenuEntry e;
        e.title = PlacedLine(w, it->text);
        // Only an entry can start a program; on a heading or an exit the words "run" and "browse"
        // are left over and refused by End.
        if (what == "entry") Program(w, e.program, e.parameter, true);
        w.End();
        into.push_back(e);
    }
    throw ContentError("a submenu list has no \"end\"");
}

void Reader::Ad(Words& w, const Statement& s) {
    menublock::Ad ad;
    w.Expect("page");
    // Like an item's page, this is resolved at the end of Run, so entries here must stay in the
    // order of c_.ads.
    pendingPages_.push_back({s, w.Next()});
    Program(w, ad.program, ad.parameter, true);
    if (ad.program.empty()) s.Fail("an ad runs a program or browses a text");
    if (w.Take("form")) ad.firstFormLine = w.Word(), ad.lastFormLine = w.Word();
    w.End();
    ad.title = s.text;
    c_.ads.push_back(ad);
}

void Reader::Copy(Words& w, const Statement& s) {
    CopyRow row;
    w.Expect("disk");
    row.disk = w.Byte();
    w.Expect("graphics");
    row.graphics = w.Byte();
    w.Expect("io");
    row.io = w.Byte();
    w.Expect("main");
    row.main.name = w.Next();
    // "files" takes all remaining words as names, so it has to come last on the line. The sizes
    // stay 0 until SizeCopyRows looks them up.
    if (w.Take("files"))
        while (!w.Done()) row.files.push_back(CopyFile{w.Next(), 0});
    row.title = s.text;
    c_.copy.push_back(row);
}

void Reader::Statement1(const Statement& s) {
    Words w(s);
    const std::string key = w.Next();
    if (key == "issue") {
        c_.issueNumber = w.Word();
    } else if (key == "panel") {
        for (int16_t& v : c_.panel) v = w.Int16();
        w.Expect("colour");
        c_.panelColourEga = w.Int16();
        c_.panelColourCga = w.Int16();
    } else if (key == "labels") {
        w.Expect("colour");
        c_.labelColour = w.Int16();
        w.Expect("highlight");
        c_.highlightColour = w.Int16();
    } else if (key == "status-area") {
        for (int16_t& v : c_.statusArea) v = w.Int16();
    } else if (key == "picture") {
        const std::string which = w.Next();
        if (which != "menu" && which != "browser") s.Fail("the pictures are menu and browser");
        // Index 0 is the menu picture and 1 the browser picture, the same numbers that VerifyBuilt
        // uses to choose what the probe shows.
        Picture& p = c_.pictures[which == "menu" ? 0 : 1];
        p.ega = Png(s, w.Next());
        p.cga = Png(s, w.Next());
    } else if (key == "image") {
        menublock::Image image;
        image.name = w.Next();
        image.ega = Png(s, w.Next());
        image.cga = Png(s, w.Next());
        const std::string kind = w.Next();
        if (kind != "rows" && kind != "packed") s.Fail("an image is stored as rows or packed");
        // One word in the file sets the way of storing for both variants of the image.
        image.egaKind = image.cgaKind = kind == "packed" ? 1 : 0;
        c_.images.push_back(image);
    } else if (key == "pages") {
        while (!w.Done()) pageNames_.push_back(w.Next());
    } else if (key == "message") {
        const uint16_t n = w.Word();
        // Pages refer to a message by its number, which is its place in the list. The number
        // written in the file only guards against lines being moved or left out.
        if (n != c_.messages.size() + 1) s.Fail("status messages are numbered 1, 2, 3... in order");
        c_.messages.push_back(PlacedLine(w, s.text));
    } else if (key == "item") {
        Item(w, s);
        return;
    } else if (key == "ad") {
        Ad(w, s);
        return;
    } else if (key == "copy") {
        Copy(w, s);
        return;
    } else {
        s.Fail("unknown statement \"" + key + "\"");
    }
    w.End();
}

// A page file: its status message, image, and lines placed by a pen that moves down.
void Reader::ReadPage(const std::string& name) {
    Page page;
    page.name = name;
    // Font, colour, spacing, pen and centring hold from one statement to the next until changed,
    // but start afresh for every page.
    uint16_t font = 0;
    int16_t colour = 15, penX = 0, penY = 0, spacing = 1;
    bool centred = false;
    for (const Statement& s : Statements(c_.dir / "pages" / (name + ".page"))) {
        Words w(s);
        const std::string key = w.Next();
        auto place = [&](const std::string& text, int16_t indent) {
            Line l{int16_t(penX + indent), penY, colour, font, text};
            // When centred, penX is the middle of the line and the indent has no effect.
            if (centred) l.x = int16_t(penX - FontOf(font).TextWidth(text) / 2);
            page.lines.push_back(l);
            // The step uses the font now in force: a line height of 8 and a spacing of 1 move the
            // pen from 10 to 19.
            penY = int16_t(penY + FontOf(font).LineHeight() + spacing);
        };
        // A line marked > goes at the pen; one marked * gets the byte 02h in front of its text and
        // starts ten pixels further right.
        if (key == ">") place(s.text, 0);
        else if (key == "*") place(std::string(1, '\x02') + s.text, 10);
        else if (key == "status") page.statusMessage = w.Word();
        else if (key == "image") ImagePosition(w, page.imageNumber, page.egaX, page.egaY, page.cgaX, page.cgaY);
        else if (key == "font") {
            font = w.Word();
            if (font > 3) s.Fail("font " + std::to_string(font) + " is not 0 to 3");
        } else if (key == "colour") colour = w.Int16();
        else if (key == "spacing") spacing = w.Int16();
        else if (key == "at") penX = w.Int16(), penY = w.Int16();
        else if (key == "skip") penY = int16_t(penY + w.Int16());
        else if (key == "centre") centred = true, penX = w.Int16();
        else if (key == "left") centred = false, penX = w.Int16();
        else if (key == "line") {
            // Places a line at its own position in the current font and colour; it neither moves
            // the pen nor follows the centring.
            const int16_t x = w.Int16(), y = w.Int16();
            page.lines.push_back(Line{x, y, colour, font, s.text});
        } else s.Fail("unknown page statement \"" + key + "\"");
        if (key != ">" && key != "*") w.End();
    }
    c_.pages.push_back(page);
}

Content Reader::Run() {
    const std::vector<Statement> all = Statements(c_.dir / "issue.menu");
    for (auto it = all.begin(); it != all.end(); ++it) {
        // A list opens only when its name stands alone on the line. With further words the line
        // goes to Statement1, which refuses it as unknown.
        if (it->words.size() == 1 && (it->words[0] == "departments" || it->words[0] == "fun")) {
            Submenu(it, all.end(), it->words[0] == "departments" ? c_.departments : c_.fun);
        } else {
            Statement1(*it);
        }
    }
    // Pages are read after the whole issue file, so they can name any image declared there, and in
    // list order, so a page's place agrees with its number from PageNumber.
    for (const std::string& name : pageNames_) ReadPage(name);
    size_t nextItem = 0, nextAd = 0;
    // pendingPages_ mixes items and ads in file order, so each kind has its own counter. The
    // statement's first word tells which list the number goes to.
    for (const auto& [s, name] : pendingPages_) {
        const uint16_t number = PageNumber(s, name);
        if (s.words[0] == "item") c_.items[nextItem++].page = number;
        else c_.ads[nextAd++].page = number;
    }
    return c_;
}

}  // namespace

Content ReadContent(const fs::path& dir) { return Reader(dir).Run(); }

void CheckArticle(const std::string& name, const std::string& bytes) {
    auto fail = [&](size_t line, const std::string& why) {
        throw ContentError("articles/" + name + (line ? ":" + std::to_string(line) : "") + ": " + why);
    };
    if (bytes.size() >= 32000) fail(0, "a text file must be under 32,000 bytes (the browser shows a larger one blank)");
    size_t line = 1, column = 0;
    for (size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == '\r') {
            if (i + 1 >= bytes.size() || bytes[i + 1] != '\n') fail(line, "a carriage return without its line feed");
            // Takes the carriage return and its line feed together, so the next branch only ever
            // meets a line feed that stands alone.
            ++i, ++line, column = 0;
        } else if (c == '\n') {
            fail(line, "a line feed without a carriage return (lines end with CR LF)");
        } else if (c == '\t') {
            fail(line, "a tab (the browser does not expand tabs)");
        } else if (c == 0x1A) {
            fail(line, "a Ctrl-Z inside the text");
        } else if (++column > 62) {
            // The column counts the bytes of the current line without its line end: 62 are
            // accepted and the 63rd stops the check.
            fail(line, "more than 62 columns");
        }
    }
    // A line feed at the end must have come as part of a CR LF pair, since a bare one has already
    // been refused. An empty file passes.
    if (!bytes.empty() && bytes.back() != '\n') fail(line, "the last line has no CR LF");
    // line is one more than the number of finished lines, so a text of exactly 1,000 lines ends at
    // 1001 and is accepted.
    if (line - 1 > 1000) fail(0, "more than 1,000 lines");
}

// Counts line feeds, which equals the number of lines for a text that passed CheckArticle, where
// the last line has to be ended too.
size_t ArticleLineCount(const std::string& bytes) { return size_t(std::count(bytes.begin(), bytes.end(), '\n')); }

void SizeCopyRows(Content& c, const fs::path& issueDir, uint32_t menuSize, std::vector<std::string>& warnings) {
    auto size = [&](CopyFile& f) {
        // The menu's own size comes from the caller and the folder is not asked, so any
        // LKSMENU.EXE lying there has no influence.
        if (f.name == "LKSMENU.EXE") return f.size = menuSize, true;
        std::error_code ec;
        const auto n = fs::file_size(issueDir / f.name, ec);
        // A file that cannot be sized gives false and not an exception; the code below decides
        // whether that is a warning or an error.
        if (ec) return false;
        f.size = uint32_t(n);
        return true;
    };
    std::vector<CopyRow> kept;
    for (size_t i = 0; i < c.copy.size(); ++i) {
        CopyRow row = c.copy[i];
        std::vector<CopyFile> files;
        for (CopyFile f : row.files) {
            // A missing further file costs only its own entry; the row stays, with the remaining
            // files in their order.
            if (size(f)) files.push_back(f);
            else warnings.push_back(f.name + " is not in the issue folder yet: left out of \"" + row.title + "\"");
        }
        row.files = files;
        if (!size(row.main)) {
            // The first row is the base and must be complete in its main file. Any other row
            // without its main file is dropped with a warning.
            if (i == 0) throw ContentError("the base row's main file " + row.main.name + " is not in the issue folder");
            warnings.push_back(row.main.name + " is not in the issue folder yet: \"" + row.title +
                               "\" is left out of the copy catalogue");
            continue;
        }
        kept.push_back(row);
    }
    // The rows are replaced only at the end, so c.copy is unchanged if the base row throws. Rows
    // behind a dropped one move up, and with them their places in the copy list.
    c.copy = kept;
}

}  // namespace tools::menublock
