// jacket/hintbar.cpp: the two hint rows at the foot of the screen, one set of key hints for each
// kind of screen.
#include <vector>

#include "jacket/shell.h"
#include "textkit/video.h"

namespace jacket {

using machine::Machine;

namespace {

// Clears the two bottom rows and writes the key hints for one kind of screen. HintBar looks the
// kind up in a table of positioned texts, Expand turns each text's notation into plain characters
// and colour codes, and HintBarWrite puts them on the screen, changing colour at each code.
// Characters 1 to 6 are taken by the colour codes, so a hint cannot show them.
struct HintText {
    uint8_t row, col;
    std::string_view text;   // {n} hint colour n, [XXh] one character, <n> n blanks
};

struct HintSet {
    uint8_t kind;
    std::vector<HintText> texts;
};

// Built on the first call and kept. A long row is split into texts that must meet: the first
// print-options text fills 52 columns from column 10, so its second part starts at column 62. Each
// part starts again in the base colour, so it has to open with its own colour code.
const std::vector<HintSet>& HintTable() {
    static const std::vector<HintSet> kTable = {
        {kHintPathDialog,
         {{24, 36, "{2}[1Ah][1Bh]{1}-{3}Select"},
          {25, 13, "{2}F1{1}-{3}Help<16>{2}F10{1}-{3}Accept<16>{2}ESC{1}-{3}Exit"}}},
        {kHintPrintOptions,
         {{24, 10, "{2}[18h][19h]{1}/{2}Tab{1}-{3}Move<31>{2}[1Ah]{1}/{2}ENTER{1}({2}[11h][C4h]"},
          {24, 62, "{2}[D9h]{1})-{3}Change"},
          {25, 10, "{2}F1{1}-{3}Help<18>{2}F5{1}-{3}Print<20>{2}ESC{1}-{3}Exit"}}},
        {kHintSelect,
         {{24, 3, "{2}[18h][19h][1Ah][1Bh]{1}-{3}Move<8>{2}F6{1}-{3}FileName Sort<7>{2}F7{1}-{3}Extension Sort"},
          {24, 67, "{2}SPACE{1}-{3}Toggle"},
          {25, 3, "{2}F1{1}-{3}Help<5>{2}F2{1}-{3}Select Invert<4>{2}F3{1}-{3}Select All<4>{2}F4{1}-"},
          {25, 55, "{3}Deselect All<4>{2}ESC{1}-{3}Exit"}}},
        {kHintMenu,
         {{24, 24, "{2}[1Ah][1Bh]{1}-{3}Choose<5>{2}ENTER{1}({2}[11h][C4h][D9h]{1})-{3}Select"},
          {25, 12, "{2}F1{1}-{3}Help<19>{2}F9{1}-{3}About<16>{2}ESC{1}-{3}Exit"}}},
        {kHintMenuBar,
         {{24, 24, "{2}[1Ah][1Bh]{1}-{3}Choose<5>{2}ENTER{1}({2}[11h][C4h][D9h]{1})-{3}Select"},
          {25, 12, "{2}F1{1}-{3}Help<19>{2}F9{1}-{3}About<16>{2}ESC{1}-{3}Exit"}}},
        {kHintGuide, {{24, 29, "{2}[18h][19h]{1}-{3}Scroll"}, {25, 29, "{2}F5{1}-{3}Print<20>{2}ESC{1}-{3}Exit"}}},
        {kHintPickList,
         {{24, 24, "{2}[18h][19h]{1}-{3}Scroll<5>{2}ENTER{1}({2}[11h][C4h][D9h]{1})-{3}Select"},
          {25, 11, "{2}F1{1}-{3}Help<43>{2}ESC{1}-{3}Exit"}}},
        {kHintAbout, {{25, 38, "{2}F9{1}-{3}Warranty<12>{2}ESC{1}-{3}Exit"}}},
    };
    return kTable;
}

// The table's notation into the characters HintBarWrite takes.
std::string Expand(std::string_view t) {
    std::string out;
    for (size_t i = 0; i < t.size();) {
        const size_t close = t.find_first_of("}]>", i);
        if (t[i] == '{') {
            // The digit becomes the character of that value, so {2} gives character 2, which
            // HintBarWrite turns into the second hint colour.
            out += char(t[i + 1] - '0');
        } else if (t[i] == '[') {
            // Two hexadecimal digits are read and the h is skipped with the bracket: [C4h] gives
            // the single character C4h.
            out += char(std::stoi(std::string(t.substr(i + 1, 2)), nullptr, 16));
        } else if (t[i] == '<') {
            out.append(size_t(std::stoi(std::string(t.substr(i + 1, close - i - 1)))), ' ');
        } else {
            out += t[i++];
            continue;
        }
        i = close + 1;
    }
    return out;
}

}  // namespace

void HintBar(Machine& pc, uint8_t kind) {
    const uint8_t base = Palette(pc).hint[0];
    // Both rows are cleared first, so hints from the screen before do not show through. A kind
    // that is not in the table leaves them blank.
    textkit::VidFillRect(pc, 24, 1, 2, 80, base, ' ');
    for (const HintSet& set : HintTable()) {
        if (set.kind != kind) continue;
        for (const HintText& h : set.texts) HintBarWrite(pc, h.row, h.col, Expand(h.text));
    }
}

void HintBarWrite(Machine& pc, uint8_t row, uint8_t col, std::string_view text) {
    const ShellPalette& pal = Palette(pc);
    uint8_t colour = pal.hint[0];
    int at = col;
    for (const char ch : text) {
        const uint8_t c = uint8_t(ch);
        if (c >= 1 && c <= 6) {
            colour = pal.hint[c - 1];
            continue;
        }
        // Columns are counted in an int, so text running past column 80 is dropped and does not
        // wrap to the left edge. Colour codes take up no column.
        if (at <= 80) textkit::VidPutChar(pc, row, uint8_t(at), colour, c);
        ++at;
    }
}

}  // namespace jacket
