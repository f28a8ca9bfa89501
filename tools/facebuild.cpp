// tools/facebuild.cpp: turns text-screen art (a .face file) into C++ data: character and
// attribute bytes, cell after cell, row after row.
//
// usage: facebuild OUTPUT.cpp NAMESPACE::Function FILE.face [NAMESPACE::Function FILE.face ...]
// A .face file has "attr LETTER HEX" lines, then "chars" and the rows of cells as they show (UTF-8,
// turned into code page 437), then "attrs" and as many rows of attribute letters, each as wide as
// its row of cells. "# " opens a comment line; after an attr line, a comment may follow.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/cp437.h"

namespace {

struct FaceError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct Face {
    std::vector<std::vector<uint8_t>> chars;
    std::vector<std::string> attrs;
    std::map<char, uint8_t> legend;
};

// Unicode to code page 437: the printable half first, so a blank is 20h and not 00h.
std::map<char32_t, uint8_t> ReverseTable() {
    std::map<char32_t, uint8_t> table;
    for (int c = 0x20; c < 0x100; ++c) table.emplace(host::Cp437ToUnicode(uint8_t(c)), uint8_t(c));
    for (int c = 1; c < 0x20; ++c) table.emplace(host::Cp437ToUnicode(uint8_t(c)), uint8_t(c));
    return table;
}

std::vector<char32_t> DecodeUtf8(const std::string& s) {
    std::vector<char32_t> out;
    for (size_t i = 0; i < s.size();) {
        const uint8_t b = uint8_t(s[i]);
        const int extra = b < 0x80 ? 0 : (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : -1;
        if (extra < 0 || i + size_t(extra) >= s.size()) throw FaceError("bad UTF-8");
        char32_t u = extra == 0 ? b : char32_t(b & (0x3F >> extra));
        for (int k = 1; k <= extra; ++k) {
            const uint8_t c = uint8_t(s[i + size_t(k)]);
            if ((c & 0xC0) != 0x80) throw FaceError("bad UTF-8");
            u = (u << 6) | (c & 0x3F);
        }
        out.push_back(u);
        i += size_t(extra) + 1;
    }
    return out;
}

Face ReadFace(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw FaceError(path + ": cannot open");
    const auto table = ReverseTable();
    Face face;
    enum class Part { Legend, Chars, Attrs } part = Part::Legend;
    std::string line;
    for (int lineNo = 1; std::getline(in, line); ++lineNo) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::string where = path + ":" + std::to_string(lineNo) + ": ";
        if (line.rfind("# ", 0) == 0 || (part == Part::Legend && line.empty())) continue;
        if (line == "chars" || line == "attrs") {
            part = line == "chars" ? Part::Chars : Part::Attrs;
            continue;
        }
        if (part == Part::Legend) {
            std::istringstream words(line);
            std::string verb, letter, hex;
            words >> verb >> letter >> hex;
            if (verb != "attr" || letter.size() != 1 || hex.size() != 2) throw FaceError(where + "expected attr LETTER HEX");
            face.legend[letter[0]] = uint8_t(std::stoul(hex, nullptr, 16));
        } else if (part == Part::Chars) {
            std::vector<uint8_t> row;
            for (char32_t u : DecodeUtf8(line)) {
                const auto it = table.find(u);
                if (it == table.end()) throw FaceError(where + "a character code page 437 does not have");
                row.push_back(it->second);
            }
            face.chars.push_back(row);
        } else {
            face.attrs.push_back(line);
        }
    }
    if (face.chars.empty() || face.chars.size() != face.attrs.size()) throw FaceError(path + ": chars and attrs rows differ");
    for (size_t r = 0; r < face.chars.size(); ++r) {
        if (face.chars[r].size() != face.attrs[r].size()) {
            throw FaceError(path + ": row " + std::to_string(r + 1) + " has cells and attributes of different widths");
        }
        for (char a : face.attrs[r]) {
            if (!face.legend.count(a)) throw FaceError(path + ": row " + std::to_string(r + 1) + " uses an unknown letter");
        }
    }
    return face;
}

void WriteFunction(std::ostream& out, const std::string& symbol, const Face& face) {
    const size_t split = symbol.rfind("::");
    const std::string ns = split == std::string::npos ? "" : symbol.substr(0, split);
    const std::string fn = split == std::string::npos ? symbol : symbol.substr(split + 2);
    if (!ns.empty()) out << "namespace " << ns << " {\n\n";
    out << "std::span<const uint8_t> " << fn << "() {\n    static constexpr uint8_t kCells[] = {";
    size_t n = 0;
    for (size_t r = 0; r < face.chars.size(); ++r) {
        for (size_t c = 0; c < face.chars[r].size(); ++c) {
            char buf[16];
            std::snprintf(buf, sizeof buf, "0x%02X,0x%02X,", face.chars[r][c], face.legend.at(face.attrs[r][c]));
            out << (n++ % 8 == 0 ? "\n        " : " ") << buf;
        }
    }
    out << "\n    };\n    return kCells;\n}\n";
    if (!ns.empty()) out << "\n}  // namespace " << ns << "\n";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4 || argc % 2 != 0) {
        std::fprintf(stderr, "usage: facebuild OUTPUT.cpp NAMESPACE::Function FILE.face [...]\n");
        return 2;
    }
    try {
        std::ostringstream out;
        out << "// Generated by facebuild from text-screen art: character and attribute bytes, row by row.\n"
               "#include <cstdint>\n#include <span>\n";
        for (int i = 2; i + 1 < argc; i += 2) {
            out << "\n";
            WriteFunction(out, argv[i], ReadFace(argv[i + 1]));
        }
        std::ofstream file(argv[1], std::ios::trunc);
        file << out.str();
        if (!file) throw FaceError(std::string(argv[1]) + ": cannot write");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "facebuild: %s\n", e.what());
        return 1;
    }
    return 0;
}
