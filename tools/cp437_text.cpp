// tools/cp437_text.cpp: UTF-8 into code page 437, and reading a converter's source lines.
#include "tools/cp437_text.h"

#include <cstdint>
#include <fstream>
#include <map>

#include "host/cp437.h"

namespace tools {

namespace {

// Unicode to code page 437, from 01h: 00h shows as a blank too, and the blank is 20h.
std::map<char32_t, uint8_t> ReverseTable() {
    std::map<char32_t, uint8_t> table;
    for (int c = 1; c < 0x100; ++c) table.emplace(host::Cp437ToUnicode(uint8_t(c)), uint8_t(c));
    return table;
}

// The character at s[i], and how many bytes it takes; 0 bytes for bad UTF-8.
char32_t Decode(std::string_view s, size_t i, size_t& length) {
    const uint8_t b = uint8_t(s[i]);
    const size_t extra = b < 0x80 ? 0 : (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : 4;
    length = 0;
    if (extra == 4 || (extra > 0 && b < 0xC2) || i + extra >= s.size()) return 0;   // C0h, C1h: overlong
    char32_t u = extra == 0 ? b : char32_t(b & (0x3F >> extra));
    for (size_t k = 1; k <= extra; ++k) {
        const uint8_t c = uint8_t(s[i + k]);
        if ((c & 0xC0) != 0x80) return 0;
        u = (u << 6) | (c & 0x3F);
    }
    length = extra + 1;
    return u;
}

}  // namespace

std::string ToCp437(std::string_view utf8) {
    static const std::map<char32_t, uint8_t> kTable = ReverseTable();
    std::string out;
    for (size_t i = 0; i < utf8.size();) {
        size_t length = 0;
        const char32_t u = Decode(utf8, i, length);
        if (length == 0) throw TextError("bad UTF-8");
        if (u == U'\t') throw TextError("a tab (write the blanks out)");
        const auto it = kTable.find(u);
        if (it == kTable.end()) throw TextError("a character code page 437 does not have");
        out.push_back(char(it->second));
        i += length;
    }
    return out;
}

std::vector<std::string> ReadLines(const std::filesystem::path& path, bool lfOnly) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw TextError(path.string() + ": cannot be read");
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') {
            if (lfOnly) throw TextError(Where(path, lines.size() + 1) + ": lines end with LF alone");
            line.pop_back();
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

std::string Where(const std::filesystem::path& path, size_t line) { return path.string() + ":" + std::to_string(line); }

}  // namespace tools
