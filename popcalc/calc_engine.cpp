// popcalc/calc_engine.cpp: ABAXO's arithmetic on its display texts.
#include "popcalc/calc_engine.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstddef>
#include <cstdlib>
#include <string>

namespace popcalc {

namespace {

// Calculates on fixed-width number texts: CalcValueOf reads one into a double, and the two format
// functions write one back. Keys change the entry through the intPos and decPos positions. An
// operator is held in pendingOp until the next operator or equals puts its own into requestedOp,
// and CalcEvaluate then does the held one, so a chain runs from left to right: 2 + 3 * 4 = gives
// 20. An error sets calcError or memError, and most keys do nothing until it is cleared.
constexpr double kNegate = -1.0;
constexpr double kRounding = 0.00005;   // half of the last decimal shown
constexpr int kSumDigits = 13;          // significant digits of a sum or difference
constexpr int kProductDigits = 15;      // of a product or quotient, after the rounding amount
constexpr int kDoubleDigits = 15;       // the decimal digits a double always holds
constexpr int kMemoryDecimals = 13;
constexpr int kIntegerPlaces = 9;

// A value as significant digits and the place of the point: decpt is the number of integer
// digits, 0 or negative for values below 1.
struct Digits {
    std::string digits;
    int decpt = 0;
    bool negative = false;
};

// Lets the library round to the given count and takes the text apart: 123.4 prints as
// 1.234...e+02, so the digits start 1234 and decpt is 3. For 0.05 decpt is -1.
Digits Significant(double value, int count) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*e", count - 1, value);
    Digits d;
    const char* p = buf;
    if (*p == '-') {
        d.negative = true;
        ++p;
    }
    for (; *p != 'e' && *p != '\0'; ++p) {
        if (*p >= '0' && *p <= '9') d.digits.push_back(*p);
    }
    d.decpt = (*p == 'e' ? std::atoi(p + 1) : 0) + 1;
    return d;
}

// Places the digits into the zero text: the integer digits right-aligned before the point, then
// four decimals; the rest is dropped. False when the value has no place in the format.
bool PlaceDigits(const Digits& d, NumberText& text) {
    if (d.decpt > kIntegerPlaces || d.decpt < -3) return false;
    text = kZeroText;
    auto digit = [&d](int i) { return i < int(d.digits.size()) ? d.digits[size_t(i)] : '0'; };
    if (d.decpt >= 1) {
        for (int i = 0; i < d.decpt; ++i) text[size_t(int(kPointIndex) - d.decpt + i)] = digit(i);
        for (int j = 0; j < 4; ++j) text[kFirstDecimal + size_t(j)] = digit(d.decpt + j);
    } else {
        // A negative decpt counts the zeros after the point, which the zero text already has: for
        // 0.05 the digits start one place further right and give .0500.
        for (int j = 0; j < 4 + d.decpt; ++j) text[size_t(int(kFirstDecimal) - d.decpt + j)] = digit(j);
    }
    return true;
}

// Drops the running calculation as well, so that after clearing the entry the next operator starts
// from a new first operand.
void Error(CalcState& s) {
    s.calcError = true;
    s.pendingOp = 0;
    s.requestedOp = 0;
    s.accumulator = 0;
    s.entry = kErrorText;
    s.freshNumber = true;
}

void ResetEntry(CalcState& s) {
    s.entry = kZeroText;
    s.intPos = 9;
    s.decPos = 11;
}

void SetMarker(TapeLine& line, char first, char second) {
    line.marker[0] = first;
    line.marker[1] = second;
}

// Tells the lone 0 of an empty entry from a typed digit; CalcBackspace relies on it to keep intPos
// from passing 9.
bool IsPlaceholder(const CalcState& s) { return s.intPos == 9 && s.entry[kUnitsIndex] == '0'; }

void MemoryArithmetic(CalcState& s, bool add) {
    if (s.memError || s.calcError) return;
    const double m = CalcValueOf(s.memory);
    const double e = CalcValueOf(s.entry);
    if (!CalcFormatMemory(add ? e + m : m - e, s.memory)) {
        // The memory keeps its error until CalcMemClear; the current entry and calculation are not
        // touched.
        s.memError = true;
        s.memory = kErrorText;
    }
}

}  // namespace

double CalcValueOf(const NumberText& text) {
    // Starts behind the sign and skips the padding, since from_chars accepts no leading blanks.
    // Text that does not begin with a number counts as 0.
    const char* first = text.data() + 1;
    const char* last = text.data() + kNumberLength;
    while (first < last && *first == ' ') ++first;
    double value = 0;
    if (std::from_chars(first, last, value).ec != std::errc()) value = 0;
    return text[kSignIndex] == '-' ? value * kNegate : value;
}

bool CalcFormatNumber(double value, char kind, NumberText& text, bool& negative) {
    const bool rounded = kind == '*' || kind == '/';
    // PlaceDigits cuts after four decimals, so products and quotients are rounded beforehand: 2 /
    // 3 becomes 0.66671... and shows 0.6667. Sums rely on 13 digits instead: 0.3 - 0.1 is
    // 0.19999999999999998 in a double, rounds to 0.2 and is not cut to 0.1999.
    if (rounded && value > 0) value += kRounding;
    if (rounded && value < 0) value -= kRounding;
    const Digits d = Significant(value, rounded ? kProductDigits : kSumDigits);
    negative = d.negative;
    return PlaceDigits(d, text);
}

bool CalcFormatMemory(double value, NumberText& text) {
    const double size = std::fabs(value);
    // Written as a negation so that NaN is refused too. The text is not changed before the last
    // return of false.
    if (!(size < 1e10)) return false;
    int integerDigits = 1;
    for (double limit = 10; size >= limit && integerDigits < 10; limit *= 10) ++integerDigits;
    // Keeps the total at 15 digits or fewer: 5 gets 13 decimals, 123.4 gets 12. Rounding can still
    // carry into a tenth integer digit, hence the length check below.
    const int decimals = std::min(kMemoryDecimals, kDoubleDigits - integerDigits);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, size);
    const std::string fixed = buf;
    const size_t point = fixed.find('.');
    const std::string whole = fixed.substr(0, point);
    if (whole.size() > size_t(kIntegerPlaces)) return false;
    text = kZeroText;
    std::copy(whole.begin(), whole.end(), text.begin() + std::ptrdiff_t(kPointIndex - whole.size()));
    for (size_t j = 0; j < 4 && point + 1 + j < fixed.size(); ++j) text[kFirstDecimal + j] = fixed[point + 1 + j];
    // A negative amount too small for four decimals stays a plain zero without a sign.
    if (value < 0 && text != kZeroText) text[kSignIndex] = '-';
    return true;
}

void CalcDigit(CalcState& s, char d) {
    if (s.calcError) return;
    if (s.freshNumber) {
        ResetEntry(s);
        s.entry[kUnitsIndex] = d;
        s.intPos = d == '0' ? 9 : 8;
        s.freshNumber = false;
        return;
    }
    if (s.decimalEntry) {
        if (s.decPos < kDecimalEnd) s.entry[s.decPos++] = d;
        return;
    }
    // intPos is the number of integer places still free. A leading 0 uses none, and at 0 further
    // digits are ignored.
    if ((d == '0' && s.intPos == 9) || s.intPos == 0) return;
    // Digits enter at the right as the others move left: after 1 intPos is 8, and typing 2 moves
    // the 1 up and leaves 7.
    for (size_t i = s.intPos; i < kUnitsIndex; ++i) s.entry[i] = s.entry[i + 1];
    s.entry[kUnitsIndex] = d;
    --s.intPos;
}

void CalcPoint(CalcState& s) {
    if (s.calcError) return;
    if (s.freshNumber) {
        ResetEntry(s);
        s.freshNumber = false;
    }
    s.decimalEntry = true;
}

void CalcBackspace(CalcState& s) {
    if (s.calcError) return;
    if (s.freshNumber) {
        s.freshNumber = false;
        ResetEntry(s);
    } else if (s.decimalEntry) {
        // With no decimals left, this step only takes back the point; the next one removes an
        // integer digit.
        if (s.decPos == kFirstDecimal) {
            s.decimalEntry = false;
        } else {
            s.entry[--s.decPos] = '0';
        }
    } else if (!IsPlaceholder(s)) {
        ++s.intPos;
        // The reverse of CalcDigit: 12 has intPos 7, which becomes 8 as the 1 moves back to the
        // units and a blank takes its place.
        for (size_t i = kUnitsIndex; i > s.intPos; --i) s.entry[i] = s.entry[i - 1];
        s.entry[s.intPos] = s.intPos == 9 ? '0' : ' ';
    }
}

void CalcToggleSign(CalcState& s) {
    if (s.calcError) return;
    s.entry[kSignIndex] = s.entry[kSignIndex] == '-' ? ' ' : '-';
}

void CalcShiftTape(CalcState& s) {
    s.tape[2] = s.tape[1];
    s.tape[1] = s.tape[0];
    s.tape[0] = TapeLine{s.entry, {' ', ' ', 0}};
    ++s.tapeShifts;
}

void CalcOperator(CalcState& s, char op) {
    if (s.calcError) return;
    if (s.pendingOp == 0) {
        s.pendingOp = op;
        // With no operation held, the displayed text becomes the first operand. requestedOp is
        // still 0, so the CalcEvaluate call at the end returns at once.
        s.accumulator = CalcValueOf(s.entry);
        CalcShiftTape(s);
        s.freshNumber = true;
        s.decimalEntry = false;
        SetMarker(s.tape[0], ' ', op);
    } else {
        s.requestedOp = op;
    }
    CalcEvaluate(s);
}

void CalcEquals(CalcState& s) {
    if (s.calcError) return;
    if (s.pendingOp != 0) {
        s.requestedOp = '=';
    } else {
        CalcShiftTape(s);
        s.freshNumber = true;
        s.decimalEntry = false;
        SetMarker(s.tape[0], ' ', '=');
    }
    CalcEvaluate(s);
}

void CalcEvaluate(CalcState& s) {
    if (s.requestedOp == 0 || s.calcError) return;
    s.decimalEntry = false;
    CalcShiftTape(s);
    // The operand is the text just put on the tape, sign included. No new number is required: 12 +
    // = takes the 12 still shown and gives 24.
    const double x = CalcValueOf(s.tape[0].text);
    switch (s.pendingOp) {
    case '+': s.accumulator = x + s.accumulator; break;
    case '-': s.accumulator = s.accumulator - x; break;
    case '*': s.accumulator = x * s.accumulator; break;
    case '/':
        if (x == 0) {
            Error(s);
            return;
        }
        s.accumulator = s.accumulator / x;
        break;
    default: break;
    }
    bool negative = false;
    // The accumulator keeps the unrounded value while the entry shows four decimals. So 2 / 3 * 3
    // = gives 2.0000, but an equals after the 3 makes the next operator read 0.6667 from the
    // entry, and the result is 2.0001.
    if (!CalcFormatNumber(s.accumulator, s.pendingOp, s.entry, negative)) {
        Error(s);
        return;
    }
    // 0 times -5 is -0.0, which prints with a minus but equals 0, so it gets no sign.
    if (negative && s.accumulator != 0) s.entry[kSignIndex] = '-';
    s.freshNumber = true;
    s.pendingOp = s.requestedOp;
    s.requestedOp = 0;
    // Marks the operand's line before the shift moves it up. 12 + 5 = leaves "12 +", "5 =" and 17,
    // the last without a marker because nothing is pending.
    SetMarker(s.tape[0], ' ', '=');
    CalcShiftTape(s);
    if (s.pendingOp == '=') {
        s.pendingOp = 0;
    } else {
        SetMarker(s.tape[0], ' ', s.pendingOp);
    }
}

void CalcClearAll(CalcState& s) {
    // Has to come before the resets, because it copies the entry as it was shown and needs the old
    // error flag. The memory is kept.
    s.tape[0] = s.calcError ? TapeLine{} : TapeLine{s.entry, {'C', 'A', 0}};
    s.tape[1] = TapeLine{};
    s.tape[2] = TapeLine{};
    ResetEntry(s);
    s.calcError = false;
    s.decimalEntry = false;
    s.pendingOp = 0;
    s.requestedOp = 0;
    s.accumulator = 0;
}

// The held operator and the accumulator survive: 12 + 34, clear entry, 5 = gives 17.
void CalcClearEntry(CalcState& s) {
    ResetEntry(s);
    s.calcError = false;
    s.decimalEntry = false;
}

void CalcMemAdd(CalcState& s) { MemoryArithmetic(s, true); }
void CalcMemSub(CalcState& s) { MemoryArithmetic(s, false); }

void CalcMemClear(CalcState& s) {
    s.memory = kZeroText;
    s.memError = false;
}

void CalcMemRecall(CalcState& s) {
    if (s.memError) return;
    s.entry = s.memory;
    s.decimalEntry = false;
    // The recalled number acts like a result: the next digit replaces it instead of being
    // appended.
    s.freshNumber = true;
    if (s.calcError) {
        s.tape = {};
        s.calcError = false;
        s.pendingOp = 0;
        s.requestedOp = 0;
        s.accumulator = 0;
    }
}

}  // namespace popcalc
