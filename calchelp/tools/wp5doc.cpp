// calchelp/tools/wp5doc.cpp: turns a help text into a WordPerfect 5.1 document, the form in which an
// author of the magazine would have kept it, for the help viewer's WordPerfect reading.
//
//   wp5doc IN OUT
//
// The document is the 16-byte prefix (FFh "WPC", the text's offset, WordPerfect's product and
// document type, version 5.1, no password) and the text: each line ended by a hard return (0Ah).
// The viewer's markers become what a WordPerfect author would have typed: "^I" bold and "^1"
// underlining around the line, "^V" the version; "^C" and "^P" have no counterpart and go. A
// hyphen between two letters becomes a hard hyphen (A9h) and the blank after a list bullet a
// hard space (A0h). Only printable ASCII may stand in the text.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr uint8_t kAttrOn = 0xC3, kAttrOff = 0xC4, kBold = 0x0C, kUnderline = 0x0E;
constexpr uint8_t kHardReturn = 0x0A, kHardSpace = 0xA0, kHardHyphen = 0xA9;
constexpr char kVersion[] = "Abaxo version 1.00";

std::vector<uint8_t> Prefix() {
    return {0xFF, 'W', 'P', 'C', 16, 0, 0, 0, 1, 0x0A, 0, 1, 0, 0, 0, 0};
}

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Removes the first occurrence of marker; false when there is none.
bool Take(std::string& line, const std::string& marker) {
    const size_t at = line.find(marker);
    if (at == std::string::npos) return false;
    line.erase(at, marker.size());
    return true;
}

void Text(const std::string& line, std::vector<uint8_t>& out) {
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        const bool compound = c == '-' && i > 0 && i + 1 < line.size() && IsLetter(line[i - 1]) && IsLetter(line[i + 1]);
        const bool afterBullet = c == ' ' && i > 0 && line[i - 1] == '*' && line.find_first_not_of(' ') == i - 1;
        out.push_back(compound ? kHardHyphen : afterBullet ? kHardSpace : uint8_t(c));
    }
}

bool Line(std::string line, int number, std::vector<uint8_t>& out) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    for (const char c : line) {
        if (c < 0x20 || c > 0x7E) {
            std::fprintf(stderr, "wp5doc: line %d: only printable ASCII can be converted\n", number);
            return false;
        }
    }
    Take(line, "^P");
    const bool bold = Take(line, "^I");
    const bool underline = Take(line, "^1");
    const size_t version = line.find("^V");
    if (version != std::string::npos) line.replace(version, 2, kVersion);
    Take(line, "^C");
    const std::vector<uint8_t> on = {kAttrOn, bold ? kBold : kUnderline, kAttrOn};
    const std::vector<uint8_t> off = {kAttrOff, bold ? kBold : kUnderline, kAttrOff};
    const bool styled = bold || underline;
    if (styled) out.insert(out.end(), on.begin(), on.end());
    Text(line, out);
    if (styled) out.insert(out.end(), off.begin(), off.end());
    out.push_back(kHardReturn);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: wp5doc IN OUT\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "wp5doc: cannot read %s\n", argv[1]);
        return 1;
    }
    std::vector<uint8_t> doc = Prefix();
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        if (!Line(line, number, doc)) return 1;
    }
    std::ofstream out(argv[2], std::ios::binary);
    out.write(reinterpret_cast<const char*>(doc.data()), std::streamsize(doc.size()));
    if (!out) {
        std::fprintf(stderr, "wp5doc: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
