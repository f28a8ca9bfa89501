// tools/font_art.cpp: reading glyph art and building the font format from it.
#include "tools/font_art.h"

#include <algorithm>
#include <set>
#include <sstream>

#include "gfxkit/font_format.h"

namespace tools {

namespace {

class ArtReader {
public:
    ArtReader(std::istream& in, const std::string& file) : in_(in), file_(file) {}
    bool Next(std::string& line) {
        while (std::getline(in_, line)) {
            ++lineNo_;
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (!line.empty() && line.rfind("# ", 0) != 0) return true;   // "# " opens a comment
        }
        return false;
    }
    [[noreturn]] void Fail(const std::string& why) const {
        throw FontArtError(file_ + ":" + std::to_string(lineNo_) + ": " + why);
    }
    [[noreturn]] void FailAtEnd(const std::string& why) const { throw FontArtError(file_ + ": " + why); }

private:
    std::istream& in_;
    const std::string& file_;
    int lineNo_ = 0;
};

int Number(const ArtReader& r, const std::string& text, int lo, int hi, const std::string& what) {
    int v = 0;
    try {
        size_t used = 0;
        v = std::stoi(text, &used, 0);
        if (used != text.size()) r.Fail("not a number: " + text);
    } catch (const std::logic_error&) {
        r.Fail("not a number: " + text);
    }
    if (v < lo || v > hi) r.Fail(what + " " + std::to_string(v) + " is outside " + std::to_string(lo) + "-" + std::to_string(hi));
    return v;
}

struct Parser {
    ArtReader& r;
    FontArt& f;
    std::set<std::string> seen;

    void Header(const std::string& key, const std::string& value) {
        if (!f.glyphs.empty()) r.Fail("header " + key + " after the first glyph");
        if (!seen.insert(key).second) r.Fail("header " + key + " given twice");
        if (key == "name") {
            if (value.empty() || value.size() > 255) r.Fail("name must have 1-255 characters");
            f.name = value;
        } else if (key == "first") {
            f.first = Number(r, value, 0, 255, "first");
        } else if (key == "last") {
            f.last = Number(r, value, 0, 255, "last");
        } else if (key == "rows") {
            f.rows = Number(r, value, 1, 255, "rows");
        } else if (key == "bytesPerRow") {
            f.bytesPerRow = Number(r, value, 1, 255, "bytesPerRow");
        } else {
            r.Fail("unknown header " + key);
        }
        if (f.first >= 0 && f.last >= 0 && f.last < f.first)
            r.Fail("last " + std::to_string(f.last) + " is below first " + std::to_string(f.first));
    }

    std::string Missing() const {
        std::string missing;
        for (const char* key : {"name", "first", "last", "rows", "bytesPerRow"})
            if (!seen.count(key)) missing += std::string(missing.empty() ? "" : ", ") + key;
        return missing;
    }

    void Glyph(const std::string& line) {
        if (f.glyphs.empty() && !Missing().empty()) r.Fail("headers missing before the first glyph: " + Missing());
        std::istringstream words(line);
        std::string glyphWord, code, widthWord, width;
        words >> glyphWord >> code >> widthWord >> width;
        if (widthWord != "width") r.Fail("expected: glyph CODE width W");
        const int c = Number(r, code, f.first, f.last, "glyph");
        const int w = Number(r, width, 0, 255, "width");
        if (f.glyphs.count(c)) r.Fail("glyph " + std::to_string(c) + " given twice");
        std::vector<std::string> rows;
        std::string row;
        for (int i = 0; i < f.rows; ++i) {
            if (!r.Next(row) || row.rfind("glyph ", 0) == 0) r.Fail("glyph " + std::to_string(c) + " has too few rows");
            if (row.size() > size_t(f.bytesPerRow) * 8) r.Fail("row wider than bytesPerRow");
            if (row.find_first_not_of("#.") != std::string::npos) r.Fail("rows hold only '#' and '.'");
            rows.push_back(row);
        }
        f.widths[c] = w;
        f.glyphs[c] = rows;
    }
};

void Far(std::vector<uint8_t>& out, size_t offset) {
    out.push_back(uint8_t(offset));
    out.push_back(uint8_t(offset >> 8));
    out.push_back(0);
    out.push_back(0);
}

// One glyph's bitmap: rows of bytesPerRow bytes, leftmost pixel in bit 7.
std::vector<uint8_t> GlyphBits(const FontArt& f, int c) {
    std::vector<uint8_t> out;
    for (const std::string& row : f.glyphs.at(c))
        for (int b = 0; b < f.bytesPerRow; ++b) {
            uint8_t byte = 0;
            for (int bit = 0; bit < 8; ++bit)
                if (size_t(b * 8 + bit) < row.size() && row[size_t(b * 8 + bit)] == '#') byte |= uint8_t(0x80 >> bit);
            out.push_back(byte);
        }
    return out;
}

int MaxWidth(const FontArt& f) {
    int w = 0;
    for (const auto& [c, width] : f.widths) w = std::max(w, width);
    return w;
}

}  // namespace

FontArt ParseFontArt(std::istream& in, const std::string& file) {
    ArtReader r(in, file);
    FontArt f;
    Parser p{r, f, {}};
    std::string line;
    while (r.Next(line)) {
        if (line.rfind("glyph ", 0) == 0) {
            p.Glyph(line);
            continue;
        }
        const size_t colon = line.find(':');
        if (colon == std::string::npos) r.Fail("expected a header or a glyph");
        const size_t start = line.find_first_not_of(' ', colon + 1);
        p.Header(line.substr(0, colon), start == std::string::npos ? "" : line.substr(start));
    }
    if (f.glyphs.empty()) r.FailAtEnd("no glyphs" + (p.Missing().empty() ? "" : ", and headers missing: " + p.Missing()));
    for (int c = f.first; c <= f.last; ++c)
        if (!f.glyphs.count(c)) r.FailAtEnd("glyph " + std::to_string(c) + " missing");
    return f;
}

// The font format: signature field, name field, FontRecord, width table, glyph bitmaps. The record's
// pointers hold the tables' offsets from the start of the font, as a linker's relative positions.
std::vector<uint8_t> BuildFont(const FontArt& f) {
    const std::string sig = "Tarnwick Font File";
    std::vector<uint8_t> out{21};
    out.insert(out.end(), sig.begin(), sig.end());
    out.insert(out.end(), {0, ' ', ' ', ' ', ' ', ' ', ' '});
    out.push_back(uint8_t(f.name.size()));
    out.insert(out.end(), f.name.begin(), f.name.end());
    out.push_back(0);
    out.insert(out.end(), 21, ' ');
    const int count = f.last - f.first + 1;
    const size_t widthsAt = out.size() + 20, bitmapsAt = widthsAt + size_t(count);
    out.insert(out.end(), {0, uint8_t(count), uint8_t(count >> 8), uint8_t(f.first), uint8_t(f.last),
                           uint8_t(MaxWidth(f)), uint8_t(f.bytesPerRow), uint8_t(f.rows)});
    Far(out, widthsAt);
    out.insert(out.end(), 4, 0);
    Far(out, bitmapsAt);
    for (int c = f.first; c <= f.last; ++c) out.push_back(uint8_t(f.widths.at(c)));
    for (int c = f.first; c <= f.last; ++c) {
        const std::vector<uint8_t> bits = GlyphBits(f, c);
        out.insert(out.end(), bits.begin(), bits.end());
    }
    return out;
}

std::vector<uint8_t> BuildCheckedFont(const FontArt& f, const std::string& file) {
    std::vector<uint8_t> font = BuildFont(f);
    const auto fail = [&](const std::string& what) {
        throw FontArtError(file + ": the built font does not read back as its art: " + what);
    };
    gfxkit::FontRecord rec;
    std::string name;
    if (!gfxkit::FontParse(font, rec, &name)) fail("the font reader refuses it");
    if (name != f.name) fail("its name");
    if (rec.firstChar != f.first || rec.lastChar != f.last || rec.glyphCount != f.last - f.first + 1) fail("its characters");
    if (rec.rows != f.rows || rec.bytesPerRow != f.bytesPerRow || rec.maxWidth != MaxWidth(f)) fail("its metrics");
    const size_t glyphBytes = size_t(f.rows) * size_t(f.bytesPerRow);
    for (int c = f.first; c <= f.last; ++c) {
        const size_t i = size_t(c - f.first);
        if (rec.widths[i] != f.widths.at(c)) fail("the width of glyph " + std::to_string(c));
        const std::vector<uint8_t> bits = GlyphBits(f, c);
        if (!std::equal(bits.begin(), bits.end(), rec.bitmaps + i * glyphBytes)) fail("glyph " + std::to_string(c));
    }
    return font;
}

}  // namespace tools
