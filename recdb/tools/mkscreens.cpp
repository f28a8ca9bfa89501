// recdb/tools/mkscreens.cpp: turns the database's screen sources (text art with attribute maps,
// row-keyed texts and described error boxes, in UTF-8) into its built-in table of character and
// attribute cells, as C++ data.
//
//   mkscreens OUT.cpp SOURCE...
//
// A source holds blocks; '#' starts a comment line outside text and attr blocks.
//   image N WxH [at L,T] [rows]     cells drawn as art
//   key C HH                        attribute HH (hex) for the key character C
//   text                            H lines of at most W characters (shorter ones are blank-filled);
//                                   with "rows" each line is a key, a blank and the row's text
//   attr                            H lines of key characters (a short line repeats its last key)
//   end
//   box N WxH at L,T                an error screen: a raised frame with centred rows inside,
//   title|line|prompt TEXT          exactly H - 2 of them
//   end
//   frame N WxH at L,T              the message-box frame
//   end
#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tools/cp437_text.h"

namespace {

// Turns screen sources into one generated C++ table. main lets ReadSource fill one array of
// numbered slots from all sources in turn; ReadSource parses a header line and hands the rest of
// the block to the builder for its kind, which must consume everything up to and including the end
// line. Errors travel as exceptions up to main, mostly with the position from Source::Where.
// WriteTable runs last, after main has seen every slot filled, so a bad source leaves an existing
// output file untouched.
constexpr int kImages = 27;

struct Image {
    // Lets ReadSource refuse a number given twice and main find a number not given at all.
    bool defined = false;
    int width = 0, height = 0, left = 0, top = 0;
    // Holds width * height * 2 bytes; the cell at (x, y), both from 0, starts at (y * width + x) *
    // 2.
    std::vector<uint8_t> cells;   // character, attribute, row by row
};

// Not derived from std::exception, so main needs a catch clause of its own for it.
struct Failure {
    std::string what;
};

// Being noreturn lets callers go on without an else: KeyAttr may dereference its iterator after
// the check, and ToCp437 needs no return after its catch.
[[noreturn]] void Fail(const std::string& where, const std::string& what) { throw Failure{where + ": " + what}; }

// The result has one byte per character, so its size is the number of screen cells the text takes.
std::vector<uint8_t> ToCp437(const std::string& utf8, const std::string& where) {
    try {
        const std::string bytes = tools::ToCp437(utf8);
        return {bytes.begin(), bytes.end()};
    } catch (const tools::TextError& e) {
        Fail(where, e.what());
    }
}

struct Header {
    std::string kind;
    int number = -1, width = 0, height = 0, left = 0, top = 0;
    bool rows = false;
};

Header ParseHeader(const std::string& line, const std::string& where) {
    std::istringstream in(line);
    Header h;
    std::string size, word;
    in >> h.kind >> h.number >> size;
    // A header without a number keeps the -1 and fails here. A word that is no number reads as 0
    // but stops the stream, so size stays empty and the next check fails instead.
    if (h.number < 0 || h.number >= kImages) Fail(where, "image number out of range");
    // "80x25" gives width 80 and height 25. Only the width has an upper limit; images that are
    // scrolled or hold several pages are taller than the screen.
    if (std::sscanf(size.c_str(), "%dx%d", &h.width, &h.height) != 2 || h.width < 1 || h.height < 1 || h.width > 80) {
        Fail(where, "size must be WxH");
    }
    // The optional words may come in either order; without "at" the place stays 0,0. An "at" with
    // nothing after it leaves place empty and fails the sscanf test.
    while (in >> word) {
        if (word == "rows") {
            h.rows = true;
        } else if (word == "at") {
            std::string place;
            in >> place;
            if (std::sscanf(place.c_str(), "%d,%d", &h.left, &h.top) != 2) Fail(where, "place must be L,T");
        } else {
            Fail(where, "unknown word " + word);
        }
    }
    return h;
}

class Source {
public:
    // Keeps only a reference to the stream, which must outlive the Source.
    Source(std::istream& in, std::string name) : in_(in), name_(std::move(name)) {}

    bool Next(std::string& line) {
        if (!std::getline(in_, line)) return false;
        ++lineNo_;
        // Drops the carriage return of a CRLF file, which would otherwise keep "end" and the other
        // keywords from matching.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        return true;
    }
    // Names the line read last, so a check made after a block has been read reports the block's
    // last line.
    std::string Where() const { return name_ + ":" + std::to_string(lineNo_); }

private:
    std::istream& in_;
    std::string name_;
    int lineNo_ = 0;
};

// Takes exactly count lines as they stand: here empty lines, lines starting with '#' and even
// "end" are content.
std::vector<std::string> ReadLines(Source& src, int count, const std::string& what) {
    std::vector<std::string> lines;
    std::string line;
    while (int(lines.size()) < count) {
        if (!src.Next(line)) Fail(src.Where(), "the file ends inside the " + what + " block");
        lines.push_back(line);
    }
    return lines;
}

// A key character without a key line is an error; there is no default attribute.
uint8_t KeyAttr(const std::map<char, uint8_t>& keys, char key, const std::string& where) {
    const auto it = keys.find(key);
    if (it == keys.end()) Fail(where, std::string("no key ") + key);
    return it->second;
}

// Accepts nothing before the end line, not even a comment or an empty line.
void ExpectEnd(Source& src) {
    std::string line;
    if (!src.Next(line) || line != "end") Fail(src.Where(), "end expected");
}

// Collects keys, text and attributes first and joins them only after the end line, so key lines
// may stand before or after the blocks that use them.
Image ArtImage(Source& src, const Header& h) {
    Image img{true, h.width, h.height, h.left, h.top, std::vector<uint8_t>(size_t(h.width * h.height) * 2)};
    std::map<char, uint8_t> keys;
    std::string line;
    std::vector<std::vector<uint8_t>> text;
    std::vector<std::string> attrs, rowKeys;
    while (src.Next(line) && line != "end") {
        if (line.empty() || line[0] == '#') continue;
        // The key character is taken by position, so it may be a blank or '#'. In "key a 1F", the
        // shortest form at 8 characters, index 4 is the a and the hex digits start at index 6.
        if (line.rfind("key ", 0) == 0 && line.size() >= 8) {
            keys[line[4]] = uint8_t(std::stoul(line.substr(6), nullptr, 16));
        } else if (line == "text") {
            for (const std::string& t : ReadLines(src, h.height, "text")) {
                std::string row = t;
                if (h.rows) {
                    // With "rows", the line "a Hello" gives key a and text Hello; a line of only
                    // the key gives a blank row in that key's attribute. An empty line has no key
                    // to give.
                    if (row.empty()) Fail(src.Where(), "a row needs its key");
                    rowKeys.push_back(row.substr(0, 1));
                    row = row.size() > 2 ? row.substr(2) : "";
                }
                // Converted before it is measured: a line-drawing character takes three bytes in
                // UTF-8 but fills one cell.
                auto cells = ToCp437(row, src.Where());
                if (int(cells.size()) > h.width) Fail(src.Where(), "a row longer than the image");
                cells.resize(size_t(h.width), ' ');
                text.push_back(cells);
            }
        } else if (line == "attr") {
            attrs = ReadLines(src, h.height, "attr");
        } else {
            Fail(src.Where(), "unknown line " + line);
        }
    }
    // The loop also stops when the file runs out. line is then empty or still holds the last line
    // read, neither of which is "end", so a cut-off block fails here.
    if (line != "end") Fail(src.Where(), "end expected");
    if (text.empty()) Fail(src.Where(), "no text block");
    // Each row key becomes an attribute line of one character, and the repeat rule below spreads
    // it over the whole row.
    if (h.rows) attrs = rowKeys;
    if (attrs.empty()) Fail(src.Where(), "no attr block");
    for (int y = 0; y < h.height; ++y) {
        const std::string& a = attrs[size_t(y)];
        // Needed before the size() - 1 below, which would wrap round for an empty line.
        if (a.empty()) Fail(src.Where(), "an empty attr row");
        for (int x = 0; x < h.width; ++x) {
            const size_t i = (size_t(y) * size_t(h.width) + size_t(x)) * 2;
            img.cells[i] = text[size_t(y)][size_t(x)];
            // Past the end of a short line the last key repeats: "ab" over a width of 5 gives a,
            // b, b, b, b.
            img.cells[i + 1] = KeyAttr(keys, a[std::min(size_t(x), a.size() - 1)], src.Where());
        }
    }
    return img;
}

// The error screens: sides of right and left half blocks on blue, a lit top and a shaded bottom
// edge, the rows centred in their own colours.
Image BoxImage(Source& src, const Header& h) {
    constexpr uint8_t kSide = 0x17, kTop = 0x7F, kBottom = 0x78;
    // The first word of a row line selects the attribute for that whole row.
    const std::map<std::string, uint8_t> rowAttr = {{"title", 0xFC}, {"line", 0x7B}, {"prompt", 0x79}};
    Image img{true, h.width, h.height, h.left, h.top, std::vector<uint8_t>(size_t(h.width * h.height) * 2)};
    // Does no range check; the loops below keep x under the width and y under the height.
    const auto put = [&](int x, int y, uint8_t ch, uint8_t attr) {
        const size_t i = (size_t(y) * size_t(h.width) + size_t(x)) * 2;
        img.cells[i] = ch;
        img.cells[i + 1] = attr;
    };
    std::vector<std::pair<uint8_t, std::vector<uint8_t>>> rows;
    std::string line;
    while (src.Next(line) && line != "end") {
        if (line.empty() || line[0] == '#') continue;
        const size_t blank = line.find(' ');
        const auto kind = rowAttr.find(line.substr(0, blank));
        // A bare "title" fails for want of a blank, while "title" followed by one blank is valid
        // and gives an empty row in the title's colour.
        if (kind == rowAttr.end() || blank == std::string::npos) Fail(src.Where(), "title, line or prompt expected");
        rows.emplace_back(kind->second, ToCp437(line.substr(blank + 1), src.Where()));
    }
    if (line != "end") Fail(src.Where(), "end expected");
    // Compared as signed numbers, so a box of height 1 would need -1 rows and always fails; from
    // here on the height is at least 2.
    if (int(rows.size()) != h.height - 2) Fail(src.Where(), "a box holds height - 2 rows");
    const int inner = h.width - 2;
    for (int y = 0; y < h.height; ++y) {
        // The sides run the full height, and the edges below leave out the first and last column,
        // so the corners keep the side characters.
        put(0, y, 0xDE, kSide);
        put(h.width - 1, y, 0xDD, kSide);
    }
    for (int x = 1; x <= inner; ++x) {
        put(x, 0, 0xDF, kTop);
        put(x, h.height - 1, 0xDC, kBottom);
    }
    for (int y = 1; y <= h.height - 2; ++y) {
        // Screen row 0 is the top edge, so the text rows start at y = 1 with rows[0].
        const auto& [attr, text] = rows[size_t(y - 1)];
        if (int(text.size()) > inner) Fail(src.Where(), "a row wider than the box");
        // An odd blank goes to the right: 13 characters in an inner width of 58 get 22 blanks
        // before them and 23 after.
        const int pad = (inner - int(text.size())) / 2;
        for (int x = 0; x < inner; ++x) {
            const int k = x - pad;
            // Cells outside the text are written too, as blanks in the row's attribute, so the
            // colour fills the inside from side to side.
            put(x + 1, y, k >= 0 && k < int(text.size()) ? text[size_t(k)] : ' ', attr);
        }
    }
    return img;
}

// The message box's frame: white half-block lines on blue round a grey inside.
Image FrameImage(Source& src, const Header& h) {
    constexpr uint8_t kLine = 0x1F, kInside = 0x7F;
    Image img{true, h.width, h.height, h.left, h.top, std::vector<uint8_t>(size_t(h.width * h.height) * 2)};
    for (int y = 0; y < h.height; ++y) {
        for (int x = 0; x < h.width; ++x) {
            const size_t i = (size_t(y) * size_t(h.width) + size_t(x)) * 2;
            uint8_t ch = ' ', attr = kInside;
            // The top and bottom are tested before the sides, so they own the corners. Each half
            // block has its lit half towards the inside of the frame.
            if (y == 0) ch = 0xDC, attr = kLine;
            else if (y == h.height - 1) ch = 0xDF, attr = kLine;
            else if (x == 0) ch = 0xDE, attr = kLine;
            else if (x == h.width - 1) ch = 0xDD, attr = kLine;
            img.cells[i] = ch;
            img.cells[i + 1] = attr;
        }
    }
    // The picture follows from the header alone, so the block must end at once.
    ExpectEnd(src);
    return img;
}

// The array is shared by all sources, so an image number may be used once across all the files,
// not once per file.
void ReadSource(const std::string& path, std::array<Image, kImages>& images) {
    std::ifstream file(path);
    if (!file) throw Failure{path + ": cannot be read"};
    Source src(file, path);
    std::string line;
    while (src.Next(line)) {
        if (line.empty() || line[0] == '#') continue;
        const Header h = ParseHeader(line, src.Where());
        // ParseHeader has already limited the number to the array's range, so it can serve as the
        // index.
        if (images[size_t(h.number)].defined) Fail(src.Where(), "image " + std::to_string(h.number) + " given twice");
        if (h.kind == "image") images[size_t(h.number)] = ArtImage(src, h);
        else if (h.kind == "box") images[size_t(h.number)] = BoxImage(src, h);
        else if (h.kind == "frame") images[size_t(h.number)] = FrameImage(src, h);
        else Fail(src.Where(), "image, box or frame expected");
    }
}

void WriteTable(const std::string& path, const std::array<Image, kImages>& images) {
    std::ofstream out(path);
    out << "// Generated by mkscreens from content/recdb: the database's built-in screen images.\n"
           "#include \"recdb/screens.h\"\n\nnamespace recdb {\n\nnamespace {\n\n";
    for (int n = 0; n < kImages; ++n) {
        const Image& img = images[size_t(n)];
        out << "constexpr uint8_t kImage" << n << "[] = {";
        // The cast makes the stream print a number; a uint8_t would go out as a raw character. 24
        // values make a line of 12 cells.
        for (size_t i = 0; i < img.cells.size(); ++i) out << (i % 24 == 0 ? "\n    " : " ") << int(img.cells[i]) << ",";
        out << "\n};\n\n";
    }
    out << "constexpr ScreenTable kTable{{{\n";
    for (int n = 0; n < kImages; ++n) {
        const Image& img = images[size_t(n)];
        // The order of the values must match the members of the table's entry type in
        // recdb/screens.h.
        out << "    {" << img.width << ", " << img.height << ", " << img.left << ", " << img.top << ", kImage" << n
            << "},\n";
    }
    out << "}}};\n\n}  // namespace\n\nconst ScreenTable& DbScreens() { return kTable; }\n\n}  // namespace recdb\n";
    if (!out) throw Failure{path + ": cannot be written"};
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: mkscreens OUT.cpp SOURCE...\n";
        return 2;
    }
    try {
        std::array<Image, kImages> images;
        for (int i = 2; i < argc; ++i) ReadSource(argv[i], images);
        // An unfilled slot would come out as an array without elements, which C++ does not allow.
        for (int n = 0; n < kImages; ++n) {
            if (!images[size_t(n)].defined) throw Failure{"image " + std::to_string(n) + " is missing"};
        }
        WriteTable(argv[1], images);
    } catch (const Failure& f) {
        std::cerr << "mkscreens: " << f.what << "\n";
        // Exit code 1 means bad input or output, 2 a wrong command line.
        return 1;
    } catch (const std::exception& e) {
        // Catches library errors such as the one std::stoul throws when a key's attribute is not a
        // hex number.
        std::cerr << "mkscreens: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
