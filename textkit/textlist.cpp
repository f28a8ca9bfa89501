// textkit/textlist.cpp: text lists, hot-key labels and the label unit's key tables.
#include <algorithm>

#include "textkit/strings.h"

namespace textkit {

namespace {

// Walks the lines of a list: the start of line n, or where the list ends (its FFh, or the end of
// its span, or a line whose length runs past the span).
size_t LineStart(TextList list, uint16_t n, uint16_t* count = nullptr) {
    size_t at = 0;
    uint16_t i = 0;
    while (at < list.size() && list[at] != kListEnd && at + 1 + list[at] <= list.size()) {
        if (count == nullptr && i == n) return at;
        at += 1 + size_t(list[at]);
        ++i;
    }
    if (count != nullptr) *count = i;
    return at;
}

// LineStart returns an offset even when line n does not exist; this test tells a real line from
// the end and must hold before LineView is called.
bool LineAt(TextList list, size_t at) { return at < list.size() && list[at] != kListEnd && at + 1 + list[at] <= list.size(); }

// The view points into the list's own bytes, so it is good only as long as they are.
std::string_view LineView(TextList list, size_t at) {
    return {reinterpret_cast<const char*>(list.data() + at + 1), list[at]};
}

template <class Fn>
void ForEachLine(TextList list, Fn fn) {
    for (size_t at = 0; LineAt(list, at); at += 1 + size_t(list[at])) fn(LineView(list, at));
}

// Hot marks take no column on the screen: six characters with two marks among them show as four.
uint8_t ShownWidth(std::string_view line) { return uint8_t(line.size() - size_t(StrCountChar(line, kHotMark))); }

// The BIOS key word of each character from "0" to "Z" on a US keyboard; 0 for the seven between.
constexpr std::array<uint16_t, 43> kCharacterKeys = {
    0x0B30, 0x0231, 0x0332, 0x0433, 0x0534, 0x0635, 0x0736, 0x0837, 0x0938, 0x0A39,  // 0-9
    0, 0, 0, 0, 0, 0, 0,                                                                // : to @
    0x1E41, 0x3042, 0x2E43, 0x2044, 0x1245, 0x2146, 0x2247, 0x2348, 0x1749, 0x244A,  // A-J
    0x254B, 0x264C, 0x324D, 0x314E, 0x184F, 0x1950, 0x1051, 0x1352, 0x1F53, 0x1454,  // K-T
    0x1655, 0x2F56, 0x1157, 0x2D58, 0x1559, 0x2C5A,                                  // U-Z
};

// "1" to "9" give F1 to F9, "0" F10.
uint16_t FunctionKey(char digit) { return digit == '0' ? 0x4400 : uint16_t(0x3B00 + (digit - '1') * 0x100); }

// Scan code in the high byte, character in the low one, which is 0 for function keys. Each shifted
// set runs in the same order, so Alt-F3 is 3D00h - 3B00h + 6800h = 6A00h.
constexpr uint16_t kF1 = 0x3B00, kAltF1 = 0x6800, kCtrlF1 = 0x5E00, kShiftF1 = 0x5400, kEsc = 0x011B;

// A prefix counts when its first occurrence ends right before the first "~".
bool PrefixCounts(std::string_view upper, std::string_view prefix, int first) {
    const int at = StrPosFrom(1, prefix, upper);
    return at > 0 && at + int(prefix.size()) == first;
}

}  // namespace

std::vector<uint8_t> MakeTextList(std::initializer_list<std::string_view> lines) {
    std::vector<uint8_t> out;
    for (const std::string_view line : lines) {
        // A length of 255 would read as the end mark, so longer lines are cut to 254 characters.
        const size_t n = std::min<size_t>(line.size(), 254);
        out.push_back(uint8_t(n));
        out.insert(out.end(), line.begin(), line.begin() + std::ptrdiff_t(n));
    }
    out.push_back(kListEnd);
    return out;
}

std::vector<uint8_t> MakeTextList(std::span<const std::string> lines) {
    std::vector<uint8_t> out;
    for (const std::string& line : lines) {
        const size_t n = std::min<size_t>(line.size(), 254);
        out.push_back(uint8_t(n));
        out.insert(out.end(), line.begin(), line.begin() + std::ptrdiff_t(n));
    }
    out.push_back(kListEnd);
    return out;
}

uint16_t ListCount(TextList list) {
    uint16_t n = 0;
    LineStart(list, 0, &n);
    return n;
}

// A number past the last line gives an empty string, the same as a line that is empty.
std::string ListGet(TextList list, uint16_t n) {
    const size_t at = LineStart(list, n);
    return LineAt(list, at) ? std::string(LineView(list, at)) : std::string();
}

// Returns the rest of the list from line n on, not that line alone.
TextList ListItemPtr(TextList list, uint16_t n) { return list.subspan(LineStart(list, n)); }

uint16_t ListSize(TextList list) {
    uint16_t n = 0;
    const size_t end = LineStart(list, 0, &n);
    // Counts the end mark too; the minimum covers a list whose span stops without one.
    return uint16_t(std::min(end + 1, list.size()));
}

uint8_t ListMaxWidth(TextList list) {
    uint8_t widest = 0;
    ForEachLine(list, [&](std::string_view line) { widest = std::max(widest, ShownWidth(line)); });
    return widest;
}

// The sum wraps at 256: widths adding up to 300 give 44.
uint8_t ListTotalWidth(TextList list) {
    uint8_t sum = 0;
    ForEachLine(list, [&](std::string_view line) { sum = uint8_t(sum + ShownWidth(line)); });
    return sum;
}

TextRect TextRectFromSize(uint8_t top, uint8_t left, uint8_t height, uint8_t width) {
    // Both ends belong to the rectangle: top 5 and height 3 give bottom 7.
    return TextRect{top, left, uint8_t(top + height - 1), uint8_t(left + width - 1)};
}

uint8_t LabelWidth(std::string_view s) {
    return uint8_t(std::min<size_t>(s.size(), 255) - StrCountChar(s, kCentreMark) - StrCountChar(s, kHotMark));
}

// Finds the key between the first two "~" marks and a prefix before them; 0 means no key. In
// "ALT-~F3~" the marks stand at 5 and 8, the prefix ends at 5, and the digit 3 leads to 6A00h.
uint16_t KeyFromLabel(std::string_view label, bool alt) {
    const int first = StrPosFrom(1, "~", label);
    const int second = first == 0 ? 0 : StrPosFrom(first + 1, "~", label);
    if (first == 0 || second == 0) return 0;
    const std::string up = StrUpper(label);
    const bool altPrefix = alt || PrefixCounts(up, "ALT-", first);
    const bool ctrlPrefix = PrefixCounts(up, "CTRL-", first);
    // Marks two apart enclose one character. Positions count from 1, so index first is the
    // character after the first mark.
    if (second == first + 2) {
        const char c = up[size_t(first)];
        if (c < '0' || c > 'Z') return 0;
        const uint16_t w = kCharacterKeys[size_t(c - '0')];
        // Alt keeps the scan code alone: A goes from 1E41h to 1E00h. It is tested before Ctrl, so
        // it wins when alt is passed with a CTRL- label.
        if (altPrefix) return uint16_t(w & 0xFF00);
        // Ctrl turns a letter into its control code: C, 2E43h, becomes 2E03h.
        if (ctrlPrefix) return uint16_t((w & 0xFF00) | uint8_t(c - 0x40));
        return w;
    }
    const int esc = StrPosFrom(1, "ESC", up);
    if (esc > 0 && esc + 3 == second) return kEsc;
    // The character before the second mark decides, so "~F10~" is read by its 0 and gives 4400h.
    // With nothing between the marks this is the first "~" itself, and the result is 0.
    const char d = up[size_t(second - 2)];
    if (d < '0' || d > '9') return 0;
    const uint16_t f = FunctionKey(d);
    if (altPrefix) return uint16_t(f - kF1 + kAltF1);
    if (ctrlPrefix) return uint16_t(f - kF1 + kCtrlF1);
    // SHIFT- counts for function keys only; a single character has returned above.
    if (PrefixCounts(up, "SHIFT-", first)) return uint16_t(f - kF1 + kShiftF1);
    return f;
}

}  // namespace textkit
