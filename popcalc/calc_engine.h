// popcalc/calc_engine.h: ABAXO's arithmetic: number entry into a fixed display text, four
// operators carried out left to right with one pending, the tape, the memory and the error rules.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace popcalc {

// A number as the calculator shows it: sign, nine integer places, the point, four decimals and a
// terminating zero.
using NumberText = std::array<char, 16>;

constexpr size_t kSignIndex = 0;
constexpr size_t kUnitsIndex = 9;
constexpr size_t kPointIndex = 10;
constexpr size_t kFirstDecimal = 11;
constexpr size_t kDecimalEnd = 15;      // one past the last decimal
constexpr size_t kNumberLength = 15;

constexpr NumberText MakeNumberText(std::string_view fifteen) {
    NumberText t{};
    for (size_t i = 0; i < kNumberLength; ++i) t[i] = i < fifteen.size() ? fifteen[i] : ' ';
    return t;
}

inline constexpr NumberText kZeroText = MakeNumberText("         0.0000");
inline constexpr NumberText kErrorText = MakeNumberText(" *** ERROR *** ");
inline constexpr NumberText kBlankText = MakeNumberText("");   // a tape line without a number

// One line of the tape: a number (or blanks) and its two-character marker (" +", " =", "CA"...).
struct TapeLine {
    NumberText text = kBlankText;
    std::array<char, 3> marker{' ', ' ', 0};
};

// Everything the calculator keeps for the life of the program. The window's fields are kept here
// too, so a pop-up reopens exactly as it closed.
struct CalcState {
    uint16_t selectedKey = 0;       // window: keypad key under the highlight
    uint16_t intPos = 9;            // entry index of the blank left of the leftmost integer digit
    uint16_t decPos = 11;           // entry index where the next decimal digit goes
    bool keyboardMode = true;       // window: keys are typed, not chosen with the arrows
    bool calcError = false;
    bool memError = false;
    bool freshNumber = false;       // the next digit or point replaces the entry
    bool decimalEntry = false;
    uint16_t numLockShown = 0;      // window: NumLock bit last painted on the NUM LOCK key
    uint8_t cursorCol = 49, cursorRow = 9;   // window: the cursor cell
    double accumulator = 0;
    NumberText entry = kZeroText;
    NumberText memory = kZeroText;
    std::array<TapeLine, 3> tape{};  // newest first
    char pendingOp = 0;
    char requestedOp = 0;
    uint16_t tapeShifts = 0;        // window: tape moves not yet shown on the screen
};

// The key actions.
void CalcDigit(CalcState& s, char d);
void CalcPoint(CalcState& s);
void CalcBackspace(CalcState& s);
void CalcToggleSign(CalcState& s);
void CalcOperator(CalcState& s, char op);
void CalcEquals(CalcState& s);
void CalcClearAll(CalcState& s);
void CalcClearEntry(CalcState& s);
void CalcMemAdd(CalcState& s);
void CalcMemSub(CalcState& s);
void CalcMemClear(CalcState& s);
void CalcMemRecall(CalcState& s);

// Internal operations, public for the tests.
void CalcEvaluate(CalcState& s);
void CalcShiftTape(CalcState& s);
// A result in the form a kind of operation shows it ("+" and "-" truncated after four decimals,
// "*" and "/" rounded); false when it cannot be shown. negative is the sign the conversion saw.
bool CalcFormatNumber(double value, char kind, NumberText& text, bool& negative);
// A memory sum in display form, rounded to the digits a double holds for its size; false when it
// has more than nine integer digits.
bool CalcFormatMemory(double value, NumberText& text);
double CalcValueOf(const NumberText& text);

}  // namespace popcalc
