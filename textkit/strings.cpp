// textkit/strings.cpp: routines on strings of at most 255 characters, the word positions of the
// form editor's cursor jumps, and small numeric clamps.
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "textkit/strings.h"

namespace textkit {

namespace {

// Most routines here take a view, work on its first 255 characters and return a new string, so
// lengths, counts and positions suit a byte. Positions are 1-based, which leaves 0 free for "not
// found". StrShortenPath is different: it edits its argument in place and applies no such limit.
// The numeric helpers at the end share nothing with the strings.
constexpr size_t kMaxString = 255;

std::string Cut(std::string s) {
    if (s.size() > kMaxString) s.resize(kMaxString);
    return s;
}

std::string_view Capped(std::string_view s) { return s.substr(0, std::min(s.size(), kMaxString)); }

// A negative width becomes 0 and 300 becomes 255, so the callers can do unsigned arithmetic with
// it.
size_t Width(int width) { return size_t(std::clamp(width, 0, int(kMaxString))); }

// 1-based character access that reads a blank past either end.
char At(std::string_view s, int pos) { return pos >= 1 && size_t(pos) <= s.size() ? s[size_t(pos - 1)] : ' '; }

}  // namespace

// Only the ASCII letters change; accented characters of a code page stay as they are.
std::string StrUpper(std::string_view s) {
    std::string out(Capped(s));
    for (char& c : out) {
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    }
    return out;
}

std::string StrLower(std::string_view s) {
    std::string out(Capped(s));
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    }
    return out;
}

std::string StrFill(char ch, int n) { return std::string(Width(n), ch); }

std::string StrStrip(std::string_view s, char ch) {
    std::string out;
    for (const char c : Capped(s)) {
        if (c != ch) out.push_back(c);
    }
    return out;
}

std::string StrReplaceChar(std::string_view s, char from, char to) {
    std::string out(Capped(s));
    std::replace(out.begin(), out.end(), from, to);
    return out;
}

// Looking at no more than 255 characters keeps the count from wrapping in the byte.
uint8_t StrCountChar(std::string_view s, char ch) {
    return uint8_t(std::count(s.begin(), s.begin() + std::ptrdiff_t(Capped(s).size()), ch));
}

std::string StrFitBlank(std::string_view s, int width) { return StrPadRight(s, ' ', width); }

// The result has exactly the given width: "abc" with "." gives "abc.." for 5 and "ab" for 2.
std::string StrPadRight(std::string_view s, char ch, int width) {
    std::string out(Capped(s).substr(0, std::min(Capped(s).size(), Width(width))));
    out.resize(Width(width), ch);
    return out;
}

// Text that is too long loses its left end, unlike in StrPadRight: "12345" in 3 gives "345", while
// "7" with "0" gives "007".
std::string StrPadLeft(std::string_view s, char ch, int width) {
    const std::string_view v = Capped(s);
    const size_t w = Width(width);
    if (v.size() >= w) return std::string(v.substr(v.size() - w));
    return std::string(w - v.size(), ch) + std::string(v);
}

std::string StrTrimRight(std::string_view s, char ch) {
    std::string out(Capped(s));
    while (!out.empty() && out.back() == ch) out.pop_back();
    return out;
}

std::string StrCentre(std::string_view s, char ch, int width) {
    const std::string_view v = Capped(s);
    const size_t w = Width(width);
    if (v.size() >= w) return std::string(v.substr(0, w));
    // An odd pad character goes to the right: "abc" in 6 gets one before it and two after.
    std::string out((w - v.size()) / 2, ch);
    out += v;
    out.resize(w, ch);
    return out;
}

// The position counts from the start of s, not from start: "a" in "banana" from 3 gives 4. An
// empty sub is never found.
uint8_t StrPosFrom(int start, std::string_view sub, std::string_view s) {
    s = Capped(s);
    sub = Capped(sub);
    start = std::max(start, 1);
    if (sub.empty() || s.empty() || size_t(start) > s.size()) return 0;
    // The limit is the last place where sub still fits: 2 characters in 6 are tried up to position
    // 5.
    for (size_t p = size_t(start); p + sub.size() <= s.size() + 1; ++p) {
        if (s.compare(p - 1, sub.size(), sub) == 0) return uint8_t(p);
    }
    return 0;
}

// With max 16, "C:\ONE\TWO\THREE\F.TXT" becomes "C:\...\TWO\THREE\F.TXT", then loses "TWO\" and
// "THREE\" and ends as "C:\...\F.TXT". The file name is never cut, so the result can still be
// longer than max.
void StrShortenPath(std::string& path, int max) {
    if (int(path.size()) <= max) return;
    const size_t first = path.find('\\');
    if (first == std::string::npos) return;
    const size_t second = path.find('\\', first + 1);
    if (second == std::string::npos) return;
    // The first directory name gives way to "...", so the shortened path shows that it is one.
    path.replace(first + 1, second - first - 1, "...");
    const size_t keep = first + 4;  // the "\" behind "..."
    while (int(path.size()) > max) {
        const size_t next = path.find('\\', keep + 1);
        if (next == std::string::npos) return;
        path.erase(keep + 1, next - keep);
    }
}

std::string StrBinary8(uint8_t b) {
    std::string out;
    for (int bit = 7; bit >= 0; --bit) out.push_back(((b >> bit) & 1) != 0 ? '1' : '0');
    return out;
}

std::string StrFromInt(int16_t n) { return std::to_string(n); }

std::string StrFromIntWidth(int16_t n, int width) { return StrFromLongWidth(n, width); }

// The width is a minimum: -7 in 4 gives two blanks and "-7", but 1234 in 2 keeps its four digits.
std::string StrFromLongWidth(int32_t n, int width) {
    const std::string digits = std::to_string(n);
    return Cut(std::string(Width(width) > digits.size() ? Width(width) - digits.size() : 0, ' ') + digits);
}

std::string StrFromReal(double r, int width, int decimals) {
    // The largest double has 309 digits before the point; with a sign, the point and 30 decimals
    // it still fits.
    char buffer[400];
    std::snprintf(buffer, sizeof buffer, "%*.*f", int(Width(width)), std::clamp(decimals, 0, 30), r);
    return Cut(buffer);
}

// The search starts one character before pos, so a pos on a word's first letter returns itself. In
// "ab cd ef", 4 gives 4 and 5 gives 7. With no word left the answer is one past the end: 5 in "ab
// cd" gives 6.
uint8_t StrNextWord(std::string_view s, int pos) {
    s = Capped(s);
    const int end = int(s.size()) + 1;
    int p = 1;
    if (pos > 1) {
        p = pos - 1;
        while (p < end && At(s, p) != ' ') ++p;
    }
    while (p < end && At(s, p) == ' ') ++p;
    return uint8_t(p);
}

// Goes back over blanks, then to the start of the word found: in "ab cd", 5 gives 4 and 3 gives 1.
// A pos past the end starts at the last character.
uint8_t StrPrevWord(std::string_view s, int pos) {
    s = Capped(s);
    int c = std::min(pos, int(s.size()));
    if (c <= 0) return 1;
    while (c > 1 && At(s, c) == ' ') --c;
    // Only blanks lie before pos, so there is no word to stop at.
    if (At(s, c) == ' ') return 1;
    while (c > 1 && At(s, c - 1) != ' ') --c;
    return uint8_t(c);
}

uint8_t MaxByte(uint8_t a, uint8_t b) { return std::max(a, b); }
int16_t MaxInt(int16_t a, int16_t b) { return std::max(a, b); }
int16_t MinInt(int16_t a, int16_t b) { return std::min(a, b); }

// The lower limit is tested first, so crossed limits still give a defined result, which std::clamp
// does not promise.
uint8_t ClampByte(uint8_t lo, uint8_t v, uint8_t hi) { return v <= lo ? lo : v >= hi ? hi : v; }
int16_t ClampInt(int16_t lo, int16_t v, int16_t hi) { return v <= lo ? lo : v >= hi ? hi : v; }
double ClampReal(double lo, double v, double hi) { return v <= lo ? lo : v >= hi ? hi : v; }

// Steps round once: in 1 to 10, 0 gives 10 and 11 gives 1. A value more than one span outside
// stays outside, as 25 gives 15.
int16_t WrapInt(int16_t lo, int16_t v, int16_t hi) {
    const int span = int(hi) - int(lo) + 1;
    if (v < lo) return int16_t(v + span);
    if (v > hi) return int16_t(v - span);
    return v;
}

bool InRange(int16_t lo, int16_t v, int16_t hi) { return lo <= v && v <= hi; }

uint32_t FarDistance(machine::FarPtr p, machine::FarPtr q) {
    // The signed 64-bit difference stays right when q lies above p, so the order of the pointers
    // does not matter.
    const int64_t d = int64_t(p.Linear()) - int64_t(q.Linear());
    return uint32_t(d < 0 ? -d : d);
}

}  // namespace textkit
