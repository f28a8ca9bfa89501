// textkit/strings.h: the text layer: text lists and their markup, hot-key labels, strings of at most
// 255 characters, number, date and time formatting, the I/O error texts, small numeric clamps, and
// the two writers of marked-up text.
//
// Strings are bytes of code page 437. A routine never changes its argument and returns at most
// 255 characters.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/machine/machine.h"

namespace textkit {

// ---- text lists ----

// Length-prefixed lines back to back, ended by a length byte FFh. A line that starts with chr(3)
// is centred, "~" pairs mark highlights and hot keys, and a line of one chr(12) ends a printed
// page. A list's bytes are read no further than its span, whether or not the FFh is there.
using TextList = std::span<const uint8_t>;
constexpr uint8_t kListEnd = 0xFF;
constexpr char kCentreMark = '\x03';
constexpr char kHotMark = '~';
constexpr char kFormFeed = '\x0C';

// The size of the list built from lines (each cut to 254 characters), and the list itself, for
// lists that are constants:  constexpr auto kList = TextListOf<TextListBytes(kLines)>(kLines);
consteval size_t TextListBytes(std::span<const std::string_view> lines) {
    size_t n = 1;
    for (const std::string_view line : lines) n += 1 + (line.size() < 254 ? line.size() : 254);
    return n;
}
template <size_t N>
consteval std::array<uint8_t, N> TextListOf(std::span<const std::string_view> lines) {
    std::array<uint8_t, N> out{};
    size_t at = 0;
    for (const std::string_view line : lines) {
        const size_t n = line.size() < 254 ? line.size() : 254;
        out[at++] = uint8_t(n);
        for (size_t i = 0; i < n; ++i) out[at++] = uint8_t(line[i]);
    }
    out[at] = kListEnd;
    return out;
}
// The same at run time.
std::vector<uint8_t> MakeTextList(std::initializer_list<std::string_view> lines);
std::vector<uint8_t> MakeTextList(std::span<const std::string> lines);

uint16_t ListCount(TextList list);
// Line n (from 0); empty when the list has n lines or fewer.
std::string ListGet(TextList list, uint16_t n);
// The list from line n's length byte on (from the FFh when the list has n lines or fewer).
TextList ListItemPtr(TextList list, uint16_t n);
// Bytes, the FFh included.
uint16_t ListSize(TextList list);
// The widest line, and the sum of the widths, with "~" removed (a chr(3) still counts); the sum
// wraps above 255.
uint8_t ListMaxWidth(TextList list);
uint8_t ListTotalWidth(TextList list);

// ---- rectangles ----

// Top, left, bottom, right: 1-based and inclusive.
struct TextRect {
    uint8_t top = 0, left = 0, bottom = 0, right = 0;
};
TextRect TextRectFromSize(uint8_t top, uint8_t left, uint8_t height, uint8_t width);

// ---- labels ----

// The characters shown: the length less the chr(3) and "~" characters.
uint8_t LabelWidth(std::string_view s);
// The key word of the label's hot key ("~S~ave" 1F53h, "Alt-~L~oad" 2600h, "~F1~" 3B00h, "~ESC~"
// 011Bh), 0 without one; alt forces the Alt form.
uint16_t KeyFromLabel(std::string_view label, bool alt);

// ---- strings ----

std::string StrUpper(std::string_view s);
std::string StrLower(std::string_view s);
std::string StrFill(char ch, int n);
std::string StrStrip(std::string_view s, char ch);
std::string StrReplaceChar(std::string_view s, char from, char to);
uint8_t StrCountChar(std::string_view s, char ch);
std::string StrFitBlank(std::string_view s, int width);
std::string StrPadRight(std::string_view s, char ch, int width);
// s right-justified in width with ch; a longer s keeps its last width characters.
std::string StrPadLeft(std::string_view s, char ch, int width);
std::string StrTrimRight(std::string_view s, char ch);
std::string StrCentre(std::string_view s, char ch, int width);
// Position (from 1) of the first sub in s at or after start; 0 when none. A start of 0 counts as 1.
uint8_t StrPosFrom(int start, std::string_view sub, std::string_view s);
// Drops leading directory names until the path has at most max characters.
void StrShortenPath(std::string& path, int max);
std::string StrBinary8(uint8_t b);
std::string StrFromInt(int16_t n);
std::string StrFromIntWidth(int16_t n, int width);
std::string StrFromLongWidth(int32_t n, int width);
std::string StrFromReal(double r, int width, int decimals);

// Word starts for cursor jumps to the right and to the left (positions from 1).
uint8_t StrNextWord(std::string_view s, int pos);
uint8_t StrPrevWord(std::string_view s, int pos);

// ---- date and time (from the DOS clock) ----

// "Sunday " ... "Saturday " for n mod 7; "January " ... "December " for ((m - 1) mod 12) + 1.
std::string StrWeekday(int n);
std::string StrMonth(int m);
// 12-05-93, 12-05-1993, Sunday 12-05-93.
std::string StrDateNumeric(machine::Machine& pc, bool weekday, bool fullYear);
// December 5, 93; December 5, 1993; Sunday, December 5, 1993.
std::string StrDateLong(machine::Machine& pc, bool weekday, bool fullYear);
// 9:05 am, 12:30:07 pm.
std::string StrTime(machine::Machine& pc, bool withSeconds);
// The same for a given date and time (weekday 0 Sunday), which the three above read from DOS.
std::string StrDateNumericOf(int year, int month, int day, int weekdayNo, bool weekday, bool fullYear);
std::string StrDateLongOf(int year, int month, int day, int weekdayNo, bool weekday, bool fullYear);
std::string StrTimeOf(int hour, int minute, int second, bool withSeconds);

// ---- I/O errors ----

// The message of the last file operation's result code, which it reads and clears: empty for
// success; otherwise the disks are reset first. The text is kept (ErrorText) for the "^E" of a
// message box.
std::string IoErrorText(machine::Machine& pc);
const std::string& ErrorText(machine::Machine& pc);
// The message for one code ("Disk full." for 101, "Unknown Error." for a code with none).
std::string_view IoErrorMessage(uint16_t code);

// ---- numbers ----

uint8_t MaxByte(uint8_t a, uint8_t b);
int16_t MaxInt(int16_t a, int16_t b);
int16_t MinInt(int16_t a, int16_t b);
uint8_t ClampByte(uint8_t lo, uint8_t v, uint8_t hi);
int16_t ClampInt(int16_t lo, int16_t v, int16_t hi);
double ClampReal(double lo, double v, double hi);
// One step of cyclic wrapping: a value just past one end comes in at the other.
int16_t WrapInt(int16_t lo, int16_t v, int16_t hi);
bool InRange(int16_t lo, int16_t v, int16_t hi);
uint32_t FarDistance(machine::FarPtr p, machine::FarPtr q);

// ---- marked-up text on the screen ----

// s without its "~", the screen's attributes kept.
void TextWriteBare(machine::Machine& pc, uint8_t row, uint8_t col, std::string_view s);
// s without a leading chr(3); the parts between "~" pairs in hiAttr, the rest keeping the screen's
// attributes.
void TextWriteHot(machine::Machine& pc, uint8_t row, uint8_t col, uint8_t hiAttr, std::string_view s);

}  // namespace textkit
