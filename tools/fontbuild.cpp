// tools/fontbuild.cpp: turns glyph art (content/fonts/*.font) into the toolkit's font format.
//
// usage: fontbuild OUTPUT.cpp FONT.font...   (the fonts in the order of gfxkit::BuiltinFont)
// A .font file has header lines "name:", "first:", "last:", "rows:", "bytesPerRow:", then for each
// character "glyph CODE width W" and its rows of '#' (ink) and '.' (paper), leftmost pixel first.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

struct FontArt {
    std::string name;
    int first = -1, last = -1, rows = 0, bytesPerRow = 0;
    std::map<int, int> widths;
    std::map<int, std::vector<std::string>> glyphs;
};

struct ParseError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class ArtReader {
public:
    explicit ArtReader(const std::string& path) : path_(path), in_(path) {
        if (!in_) throw ParseError(path + ": cannot open");
    }
    bool Next(std::string& line) {
        while (std::getline(in_, line)) {
            ++lineNo_;
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (!line.empty() && line.rfind("# ", 0) != 0) return true;   // "# " opens a comment
        }
        return false;
    }
    [[noreturn]] void Fail(const std::string& why) const {
        throw ParseError(path_ + ":" + std::to_string(lineNo_) + ": " + why);
    }

private:
    std::string path_;
    std::ifstream in_;
    int lineNo_ = 0;
};

int Number(ArtReader& r, const std::string& text) {
    try {
        size_t used = 0;
        const int v = std::stoi(text, &used, 0);
        if (used != text.size()) r.Fail("not a number: " + text);
        return v;
    } catch (const std::logic_error&) {
        r.Fail("not a number: " + text);
    }
}

void Header(ArtReader& r, FontArt& f, const std::string& key, const std::string& value) {
    if (key == "name") f.name = value;
    else if (key == "first") f.first = Number(r, value);
    else if (key == "last") f.last = Number(r, value);
    else if (key == "rows") f.rows = Number(r, value);
    else if (key == "bytesPerRow") f.bytesPerRow = Number(r, value);
    else r.Fail("unknown header " + key);
}

void Glyph(ArtReader& r, FontArt& f, const std::string& line) {
    std::istringstream words(line);
    std::string glyphWord, code, widthWord, width;
    words >> glyphWord >> code >> widthWord >> width;
    if (widthWord != "width") r.Fail("expected: glyph CODE width W");
    const int c = Number(r, code), w = Number(r, width);
    if (c < f.first || c > f.last) r.Fail("glyph outside first..last");
    if (w < 0 || w > 255) r.Fail("width out of range");
    if (f.glyphs.count(c)) r.Fail("glyph given twice");
    std::vector<std::string> rows;
    std::string row;
    for (int i = 0; i < f.rows; ++i) {
        if (!r.Next(row)) r.Fail("glyph has too few rows");
        if (row.size() > size_t(f.bytesPerRow) * 8) r.Fail("row wider than bytesPerRow");
        if (row.find_first_not_of("#.") != std::string::npos) r.Fail("rows hold only '#' and '.'");
        rows.push_back(row);
    }
    f.widths[c] = w;
    f.glyphs[c] = rows;
}

FontArt Parse(const std::string& path) {
    ArtReader r(path);
    FontArt f;
    std::string line;
    while (r.Next(line)) {
        if (line.rfind("glyph ", 0) == 0) {
            if (f.first < 0 || f.last < f.first || f.last > 255 || f.rows < 1 || f.bytesPerRow < 1)
                r.Fail("headers missing or out of range before the first glyph");
            Glyph(r, f, line);
            continue;
        }
        const size_t colon = line.find(':');
        if (colon == std::string::npos) r.Fail("expected a header or a glyph");
        const size_t start = line.find_first_not_of(' ', colon + 1);
        Header(r, f, line.substr(0, colon), start == std::string::npos ? "" : line.substr(start));
    }
    for (int c = f.first; c <= f.last; ++c)
        if (!f.glyphs.count(c)) throw ParseError(path + ": glyph " + std::to_string(c) + " missing");
    if (f.name.empty() || f.name.size() > 255) throw ParseError(path + ": name missing or too long");
    return f;
}

void Far(std::vector<uint8_t>& out, size_t offset) {
    out.push_back(uint8_t(offset));
    out.push_back(uint8_t(offset >> 8));
    out.push_back(0);
    out.push_back(0);
}

// The font format: signature field, name field, FontRecord, width table, glyph bitmaps. The record's
// pointers hold the tables' offsets from the start of the font, as a linker's relative positions.
std::vector<uint8_t> Build(const FontArt& f) {
    const std::string sig = "Tarnwick Font File";
    std::vector<uint8_t> out{21};
    out.insert(out.end(), sig.begin(), sig.end());
    out.insert(out.end(), {0, ' ', ' ', ' ', ' ', ' ', ' '});
    out.push_back(uint8_t(f.name.size()));
    out.insert(out.end(), f.name.begin(), f.name.end());
    out.push_back(0);
    out.insert(out.end(), 21, ' ');
    const int count = f.last - f.first + 1;
    int maxWidth = 0;
    for (auto [c, w] : f.widths) maxWidth = std::max(maxWidth, w);
    const size_t widthsAt = out.size() + 20, bitmapsAt = widthsAt + size_t(count);
    out.insert(out.end(), {0, uint8_t(count), uint8_t(count >> 8), uint8_t(f.first), uint8_t(f.last),
                           uint8_t(maxWidth), uint8_t(f.bytesPerRow), uint8_t(f.rows)});
    Far(out, widthsAt);
    out.insert(out.end(), 4, 0);
    Far(out, bitmapsAt);
    for (int c = f.first; c <= f.last; ++c) out.push_back(uint8_t(f.widths.at(c)));
    for (int c = f.first; c <= f.last; ++c)
        for (const std::string& row : f.glyphs.at(c))
            for (int b = 0; b < f.bytesPerRow; ++b) {
                uint8_t byte = 0;
                for (int bit = 0; bit < 8; ++bit)
                    if (size_t(b * 8 + bit) < row.size() && row[size_t(b * 8 + bit)] == '#') byte |= uint8_t(0x80 >> bit);
                out.push_back(byte);
            }
    return out;
}

void WriteSource(const std::string& path, const std::vector<std::vector<uint8_t>>& fonts) {
    std::ofstream out(path);
    out << "// Generated by tools/fontbuild from content/fonts; edit the glyph art, not this file.\n"
           "#include \"gfxkit/builtin_fonts.h\"\n\nnamespace gfxkit {\n\nnamespace {\n\n";
    for (size_t i = 0; i < fonts.size(); ++i) {
        out << "constexpr uint8_t kFont" << i << "[] = {";
        for (size_t k = 0; k < fonts[i].size(); ++k) out << (k % 24 ? "" : "\n    ") << int(fonts[i][k]) << ",";
        out << "\n};\n\n";
    }
    out << "}  // namespace\n\nstd::span<const uint8_t> BuiltinFontData(BuiltinFont font) {\n"
           "    switch (int(font)) {\n";
    for (size_t i = 0; i < fonts.size(); ++i) out << "    case " << i << ": return kFont" << i << ";\n";
    out << "    }\n    return {};\n}\n\n}  // namespace gfxkit\n";
    if (!out) throw ParseError(path + ": cannot write");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: fontbuild OUTPUT.cpp FONT.font...\n");
        return 2;
    }
    try {
        std::vector<std::vector<uint8_t>> fonts;
        for (int i = 2; i < argc; ++i) fonts.push_back(Build(Parse(argv[i])));
        WriteSource(argv[1], fonts);
    } catch (const ParseError& e) {
        std::fprintf(stderr, "fontbuild: %s\n", e.what());
        return 1;
    }
    return 0;
}
