// jacket/tests/layout.h: the jackets as their drawing rules lay them out, line by line, for the
// tests to hold the printer's bytes against: a 3.5" jacket of names and a 5.25" one of blank lines.
#pragma once

#include <string>
#include <vector>

namespace jackettest::layout {

inline std::string Repeat(char c, int n) { return std::string(size_t(n), c); }
inline std::string Pad(const std::string& s, size_t n) { return s.size() >= n ? s.substr(0, n) : s + Repeat(' ', int(n - s.size())); }
inline std::string RightAligned(long long n, size_t width) {
    const std::string s = std::to_string(n);
    return s.size() >= width ? s : Repeat(' ', int(width - s.size())) + s;
}
inline std::string Centred(const std::string& s, int width) {
    const int d = width - int(s.size());
    return Pad(Repeat(' ', d >= 2 ? d / 2 : 0) + s, size_t(width));
}

// The 3.5" jacket: name n (1-based, of the selected) stands in column 0 or 1 rows 1-21, or in
// column 2 or 3 rows 1-19; rows 20 and 21 of the last two columns stay blank.
inline std::string Golden35(const std::string& t1, const std::string& t2, const std::vector<std::string>& names) {
    auto name = [&](int column, int row) -> std::string {
        if (column >= 2 && row > 19) return Repeat(' ', 14);
        const int n = column < 2 ? column * 21 + row : 42 + (column - 2) * 19 + row;
        return Pad(n <= int(names.size()) ? names[size_t(n - 1)] : "________.___", 14);
    };
    std::vector<std::string> lines;
    lines.push_back(Repeat('-', 39) + "|" + Repeat('-', 36) + "|CUT");
    lines.push_back("| |" + t1 + "|" + t2 + "|");
    lines.push_back("| |" + Repeat('=', 36) + "|" + Repeat('=', 36) + "|");
    for (int r = 1; r <= 21; ++r) {
        lines.push_back("| |   " + name(0, r) + "||  " + name(1, r) + " | " + name(2, r) + "||  " + name(3, r) + "   |");
    }
    lines.push_back(lines[0]);
    lines.push_back("| |" + Repeat(' ', 36) + "|");
    lines.push_back(Repeat('-', 40) + " CUT");
    std::string out;
    for (const auto& l : lines) out += l + "\r\n";
    return out + "\f\r\n";
}

// The 5.25" jacket with blank lines: 96 positions of "________.___", the last column 12 wide.
inline std::string Golden525Blank(const std::string& t1, const std::string& t2) {
    const std::string blank = "________.___";
    std::vector<std::string> lines;
    lines.push_back(Repeat('-', 71) + " CUT");
    lines.push_back("|      |" + t1 + " " + t2 + "|      |");
    lines.push_back("|      |" + Repeat('=', 55) + "|      |");
    for (int r = 1; r <= 24; ++r) {
        lines.push_back("|      |" + Pad(blank, 14) + Pad(blank, 14) + Pad(blank, 14) + Pad(blank, 12) + " |      |");
    }
    lines.push_back(Repeat('-', 71) + " FOLD");
    for (int r = 0; r < 29; ++r) lines.push_back(Repeat(' ', 7) + "|" + Repeat(' ', 55) + "|");
    lines.push_back(Repeat(' ', 7) + Repeat('-', 57) + " CUT");
    std::string out;
    for (const auto& l : lines) out += l + "\r\n";
    return out + "\f\r\n";
}

}  // namespace jackettest::layout
