// tools/mkfont.cpp: builds the adapters' code page 437 character sets from Debian's console fonts.
//
// usage: mkfont OUTPUT.cpp FONTDIR
// Each height (8, 14, 16) takes every glyph from the first font of its list that has the glyph's
// Unicode character (or an accepted look-alike); the few no font has are drawn here.
#include <zlib.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "host/cp437.h"
#include "tools/psf_font.h"

namespace {

using tools::PsfFont;
using tools::ParsePsf;

bool ReadGz(const std::string& path, std::vector<uint8_t>& out) {
    gzFile f = gzopen(path.c_str(), "rb");
    if (f == nullptr) return false;
    std::array<uint8_t, 65536> buf{};
    int n = 0;
    while ((n = gzread(f, buf.data(), unsigned(buf.size()))) > 0) out.insert(out.end(), buf.begin(), buf.begin() + n);
    gzclose(f);
    return n == 0;
}

std::optional<PsfFont> LoadPsf(const std::string& path) {
    std::vector<uint8_t> d;
    if (!ReadGz(path, d)) return std::nullopt;
    return ParsePsf(d);
}

// Look-alikes the console fonts list under a neighbouring code point.
std::vector<char32_t> Candidates(int code) {
    std::vector<char32_t> c{host::Cp437ToUnicode(uint8_t(code))};
    if (code == 0x10) c.push_back(0x25B6);
    if (code == 0x11) c.push_back(0x25C0);
    if (code == 0x16) c.push_back(0x2582);
    return c;
}

// Glyphs no 8-line console font has, drawn in the style of the PC's 8x8 set.
const std::map<int, std::array<uint8_t, 8>> kDrawn8 = {
    {0x9E, {0xF8, 0xCC, 0xCC, 0xFA, 0xC6, 0xCF, 0xC6, 0xC7}},  // peseta
    {0xA9, {0x00, 0x00, 0x00, 0xFC, 0xC0, 0xC0, 0x00, 0x00}},  // reversed not
    {0xEC, {0x00, 0x00, 0x7E, 0xDB, 0xDB, 0x7E, 0x00, 0x00}},  // infinity
    {0xEF, {0x3C, 0x66, 0x66, 0x66, 0x66, 0x66, 0x66, 0x00}},  // intersection
    {0xF0, {0x00, 0x7E, 0x00, 0x7E, 0x00, 0x7E, 0x00, 0x00}},  // identical to
};

// A 14-line glyph no font has is the 16-line one without its top and bottom rows, as the PC's own
// 8x14 and 8x16 sets relate; the few 8-line ones are drawn above.
bool Fallback(int code, int height, const std::vector<uint8_t>& set16, std::vector<uint8_t>& out) {
    const auto drawn = kDrawn8.find(code);
    if (height == 8 && drawn != kDrawn8.end()) {
        for (int row = 0; row < 8; ++row) out[size_t(code * 8 + row)] = drawn->second[size_t(row)];
        return true;
    }
    const size_t from = size_t(code) * 16;
    if (height != 14 || set16.empty() || set16[from] != 0 || set16[from + 15] != 0) return false;
    for (int row = 0; row < 14; ++row) out[size_t(code * 14 + row)] = set16[from + 1 + size_t(row)];
    return true;
}

bool BuildSet(int height, const std::vector<PsfFont>& fonts, const std::vector<uint8_t>& set16,
              std::vector<uint8_t>& out) {
    out.assign(size_t(256) * size_t(height), 0);
    bool complete = true;
    for (int code = 1; code < 256; ++code) {
        if (code == 0x20 || code == 0xFF) continue;  // blanks
        bool found = false;
        for (const PsfFont& f : fonts) {
            for (char32_t u : Candidates(code)) {
                const auto it = f.byUnicode.find(u);
                if (it == f.byUnicode.end()) continue;
                const size_t from = size_t(it->second) * size_t(f.bytesPerGlyph);
                for (int row = 0; row < height; ++row) out[size_t(code * height + row)] = f.glyphs[from + size_t(row)];
                found = true;
                break;
            }
            if (found) break;
        }
        if (!found && !Fallback(code, height, set16, out)) {
            std::fprintf(stderr, "mkfont: no %d-line glyph for %02Xh\n", height, code);
            complete = false;
        }
    }
    return complete;
}

void WriteTable(std::ofstream& out, int height, const std::vector<uint8_t>& bytes) {
    out << "extern const std::array<uint8_t, " << bytes.size() << "> kRomFont8x" << height << ";\n";
    out << "const std::array<uint8_t, " << bytes.size() << "> kRomFont8x" << height << " = {\n";
    char buf[24];
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (i % size_t(height) == 0) out << "   ";
        std::snprintf(buf, sizeof buf, " 0x%02X,", bytes[i]);
        out << buf;
        if (i % size_t(height) == size_t(height) - 1) {
            std::snprintf(buf, sizeof buf, "%02zX", i / size_t(height));
            out << "  // " << buf << "\n";
        }
    }
    out << "};\n\n";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: mkfont OUTPUT.cpp FONTDIR\n");
        return 2;
    }
    const std::string dir = argv[2];
    const std::vector<std::pair<int, std::vector<std::string>>> sources = {
        {16, {"FullGreek-VGA16", "FullCyrSlav-VGA16", "Lat15-VGA16", "Uni1-VGA16", "Uni2-VGA16"}},
        {14, {"FullGreek-VGA14", "FullCyrSlav-VGA14", "Lat15-VGA14", "Uni1-VGA14", "Uni2-VGA14"}},
        {8, {"FullGreek-VGA8", "FullCyrSlav-VGA8", "Lat15-VGA8", "Uni1-VGA8", "Uni2-VGA8"}},
    };
    std::ofstream out(argv[1]);
    out << "// platform/devices/rom_font_data.cpp: the code page 437 character sets of the adapters' ROMs.\n"
           "// Generated by tools/mkfont from Debian's console fonts (console-setup); do not edit.\n"
           "#include <array>\n#include <cstdint>\n\nnamespace devices {\n\n";
    bool ok = true;
    std::vector<uint8_t> set16;
    for (const auto& [height, names] : sources) {
        std::vector<PsfFont> fonts;
        for (const std::string& name : names) {
            auto f = LoadPsf(dir + "/" + name + ".psf.gz");
            if (!f || f->height != height) {
                std::fprintf(stderr, "mkfont: cannot use %s\n", name.c_str());
                continue;
            }
            fonts.push_back(std::move(*f));
        }
        std::vector<uint8_t> set;
        ok = BuildSet(height, fonts, set16, set) && ok;
        WriteTable(out, height, set);
        if (height == 16) set16 = set;
    }
    out << "}  // namespace devices\n";
    return ok && out.good() ? 0 : 1;
}
