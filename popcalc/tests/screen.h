// popcalc/tests/screen.h: a text dump with attributes read back into cells, for the tests.
#pragma once

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace popcalc::test {

// A text screen as host::TextDump wrote it with attributes: characters (as Unicode), their
// attributes and the cursor, rows and columns from 1.
class Screen {
public:
    static Screen Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream all;
        all << in.rdbuf();
        return Screen(all.str());
    }

    explicit Screen(std::string dump) : dump_(std::move(dump)) {
        std::istringstream lines(dump_);
        std::string text, attrs;
        while (std::getline(lines, text)) {
            if (text.rfind("cursor ", 0) == 0) {
                cursor_ = text;
                continue;
            }
            if (text.rfind("pointer ", 0) == 0 || !std::getline(lines, attrs)) continue;
            rows_.push_back(Decode(text));
            attrs_.push_back(attrs);
        }
    }

    const std::string& Dump() const { return dump_; }
    size_t Rows() const { return rows_.size(); }
    // "cursor 9,49 lines 6-7"
    const std::string& Cursor() const { return cursor_; }

    // The characters of len cells from (row, col), in UTF-8.
    std::string Text(int row, int col, int len) const {
        std::string out;
        const std::u32string& r = rows_.at(size_t(row - 1));
        for (int i = 0; i < len; ++i) Encode(r.at(size_t(col - 1 + i)), out);
        return out;
    }
    uint8_t Attr(int row, int col) const {
        return uint8_t(std::stoul(attrs_.at(size_t(row - 1)).substr(size_t(col - 1) * 2, 2), nullptr, 16));
    }
    // True when every cell of the rectangle has the attribute.
    bool AllAttr(int col, int row, int width, int height, uint8_t attr) const {
        for (int r = row; r < row + height; ++r)
            for (int c = col; c < col + width; ++c)
                if (Attr(r, c) != attr) return false;
        return true;
    }

private:
    static std::u32string Decode(const std::string& s) {
        std::u32string out;
        for (size_t i = 0; i < s.size();) {
            const uint8_t b = uint8_t(s[i]);
            const int extra = b < 0x80 ? 0 : b < 0xE0 ? 1 : b < 0xF0 ? 2 : 3;
            char32_t u = extra == 0 ? b : char32_t(b & (0x3F >> extra));
            for (int k = 1; k <= extra && i + size_t(k) < s.size(); ++k) u = (u << 6) | (uint8_t(s[i + size_t(k)]) & 0x3F);
            out.push_back(u);
            i += size_t(extra) + 1;
        }
        return out;
    }
    static void Encode(char32_t u, std::string& out) {
        if (u < 0x80) {
            out.push_back(char(u));
        } else if (u < 0x800) {
            out.push_back(char(0xC0 | (u >> 6)));
            out.push_back(char(0x80 | (u & 0x3F)));
        } else {
            out.push_back(char(0xE0 | (u >> 12)));
            out.push_back(char(0x80 | ((u >> 6) & 0x3F)));
            out.push_back(char(0x80 | (u & 0x3F)));
        }
    }

    std::string dump_;
    std::vector<std::u32string> rows_;
    std::vector<std::string> attrs_;
    std::string cursor_;
};

}  // namespace popcalc::test
