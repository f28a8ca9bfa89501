// memo/tools/mkmemofile.cpp: lays NOTEWELL's templates and sample memos, kept as plain text with
// LF line ends, out as the program reads them: every line ended by CR LF, after checking that the
// file is one the program takes whole.
//
//   mkmemofile OUT SOURCE
//
// The source is checked against the format: a header starting "LKS"; six numbers for pitch
// (10, 12 or 17), spacing (6 or 8) and the four margins, with room left on the page; then field
// blocks of a field line (two numbers and eight binary digits), a label that leaves room on the
// line, a line count and exactly that many lines; at most 21 fields; no line longer than 254
// characters. Characters are code page 437 glyphs in UTF-8.
#include <cstdint>
#include <fstream>
#include <iostream>
#include <regex>
#include <string>
#include <vector>

#include "tools/cp437_text.h"

namespace {

struct Failure {
    std::string what;
};

std::string ToCp437(const std::string& utf8, const std::string& where) {
    try {
        return tools::ToCp437(utf8);
    } catch (const tools::TextError& e) {
        throw Failure{where + ": " + e.what()};
    }
}

class Lines {
public:
    Lines(std::vector<std::string> lines, std::string name) : lines_(std::move(lines)), name_(std::move(name)) {}
    bool More() const { return next_ < lines_.size(); }
    const std::string& Take(const char* what) {
        if (!More()) throw Failure{name_ + ": ends where " + what + " should be"};
        return lines_[next_++];
    }
    std::string Where() const { return name_ + ":" + std::to_string(next_); }

private:
    std::vector<std::string> lines_;
    std::string name_;
    size_t next_ = 0;
};

int Number(const std::string& s, const std::string& where) {
    if (s.empty() || s.size() > 3 || s.find_first_not_of("0123456789") != std::string::npos) {
        throw Failure{where + ": \"" + s + "\" is not a number"};
    }
    const int v = std::stoi(s);
    if (v > 255) throw Failure{where + ": " + s + " is more than 255"};
    return v;
}

void CheckSettings(const std::string& line, const std::string& where, int& lineLength) {
    static const std::regex six("(\\d+) (\\d+) (\\d+) (\\d+) (\\d+) (\\d+)");
    std::smatch m;
    if (!std::regex_match(line, m, six)) throw Failure{where + ": six numbers with one blank between them"};
    const int cpi = Number(m[1], where), lpi = Number(m[2], where), top = Number(m[3], where),
              bottom = Number(m[4], where), left = Number(m[5], where), right = Number(m[6], where);
    if (cpi != 10 && cpi != 12 && cpi != 17) throw Failure{where + ": the pitch is 10, 12 or 17"};
    if (lpi != 6 && lpi != 8) throw Failure{where + ": the spacing is 6 or 8"};
    if (11 * lpi - top - bottom < 1) throw Failure{where + ": the margins leave no page"};
    lineLength = cpi * 8;
    if (left + right >= lineLength) throw Failure{where + ": the margins leave no line"};
    lineLength -= left + right;
}

void CheckField(Lines& in, int room) {
    static const std::regex fieldLine("(\\d+) (\\d+) ([01]{8})");
    std::smatch m;
    const std::string& field = in.Take("a field line");
    if (!std::regex_match(field, m, fieldLine)) throw Failure{in.Where() + ": a field line is N N BBBBBBBB"};
    Number(m[1], in.Where());
    Number(m[2], in.Where());
    const std::string& label = in.Take("a label");
    if (int(label.size()) > room) throw Failure{in.Where() + ": the label leaves no room on the line"};
    const int n = Number(in.Take("a line count"), in.Where());
    for (int i = 0; i < n; ++i) in.Take("a text line");
}

std::vector<std::string> ReadSource(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw Failure{path + ": cannot be read"};
    std::vector<std::string> lines;
    std::string line;
    for (int n = 1; std::getline(in, line); ++n) {
        const std::string where = path + ":" + std::to_string(n);
        if (!line.empty() && line.back() == '\r') throw Failure{where + ": lines end with LF alone"};
        line = ToCp437(line, where);
        if (line.size() > 254) throw Failure{where + ": longer than 254 characters"};
        lines.push_back(line);
    }
    return lines;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: mkmemofile OUT SOURCE\n";
        return 2;
    }
    try {
        const std::vector<std::string> lines = ReadSource(argv[2]);
        Lines in(lines, argv[2]);
        if (in.Take("the header").rfind("LKS", 0) != 0) throw Failure{in.Where() + ": the header starts LKS"};
        int room = 0;
        CheckSettings(in.Take("the settings"), in.Where(), room);
        int fields = 0;
        while (in.More()) {
            if (++fields > 21) throw Failure{in.Where() + ": more than 21 fields"};
            CheckField(in, room);
        }
        std::ofstream out(argv[1], std::ios::binary);
        for (const std::string& line : lines) out << line << "\r\n";
        if (!out) throw Failure{std::string(argv[1]) + ": cannot be written"};
    } catch (const Failure& f) {
        std::cerr << "mkmemofile: " << f.what << "\n";
        return 1;
    }
    return 0;
}
