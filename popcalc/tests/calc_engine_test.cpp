// ABAXO's arithmetic, key by key: entry, chained operators, truncated sums and rounded products,
// errors, the memory, clearing and backspace.
#include <gtest/gtest.h>

#include <string>

#include "popcalc/calc_engine.h"

namespace {

using namespace popcalc;

// The keys of a case: digits, ".", the operators, "=", and A (CA), E (CE), P (M+), M (M-),
// C (MC), R (MR), S (+/-), "<" (backspace).
void Press(CalcState& s, const std::string& keys) {
    for (char k : keys) {
        switch (k) {
        case '.': CalcPoint(s); break;
        case '+': case '-': case '*': case '/': CalcOperator(s, k); break;
        case '=': CalcEquals(s); break;
        case 'A': CalcClearAll(s); break;
        case 'E': CalcClearEntry(s); break;
        case 'P': CalcMemAdd(s); break;
        case 'M': CalcMemSub(s); break;
        case 'C': CalcMemClear(s); break;
        case 'R': CalcMemRecall(s); break;
        case 'S': CalcToggleSign(s); break;
        case '<': CalcBackspace(s); break;
        default: CalcDigit(s, k); break;
        }
    }
}

std::string Text(const NumberText& t) { return std::string(t.data(), kNumberLength); }

// "-2.0000" as the calculator shows it: the sign in front, the number right-aligned.
std::string Shown(const std::string& v) {
    if (v.size() >= kNumberLength) return v;
    if (!v.empty() && v[0] == '-') return "-" + std::string(kNumberLength - v.size(), ' ') + v.substr(1);
    return std::string(kNumberLength - v.size(), ' ') + v;
}

// A tape line as "3.0000 =", "5.0000" (no marker) or "" (blank).
std::string TapeShown(const std::string& v) {
    if (v.empty()) return std::string(17, ' ');
    const bool marked = v.back() < '0' || v.back() > '9';
    const std::string number = marked ? v.substr(0, v.size() - 2) : v;
    return Shown(number) + (marked ? v.substr(v.size() - 2) : "  ");
}

std::string TapeLineOf(const TapeLine& l) { return Text(l.text) + std::string(l.marker.data(), 2); }

struct Case {
    const char* keys;
    const char* entry;
    const char* memory;
    const char* tape[3];   // oldest first
};

constexpr const char* kError = " *** ERROR *** ";

const Case kCases[] = {
    {"2+3=", "5.0000", "0.0000", {"2.0000 +", "3.0000 =", "5.0000"}},
    {"2+3+", "5.0000", "0.0000", {"2.0000 +", "3.0000 =", "5.0000 +"}},
    {"2+3+4=", "9.0000", "0.0000", {"5.0000 +", "4.0000 =", "9.0000"}},
    {"2/3=", "0.6667", "0.0000", {"2.0000 /", "3.0000 =", "0.6667"}},
    {"2/3*3=", "2.0000", "0.0000", {"0.6667 *", "3.0000 =", "2.0000"}},
    {"1-3=", "-2.0000", "0.0000", {"1.0000 -", "3.0000 =", "-2.0000"}},
    {"3-3=", "0.0000", "0.0000", {"3.0000 -", "3.0000 =", "0.0000"}},
    {"2+*3=", "12.0000", "0.0000", {"4.0000 *", "3.0000 =", "12.0000"}},
    // A sum shows the accumulator truncated, a product or quotient rounded half away from zero.
    {"2/3+0=", "0.6666", "0.0000", {"0.6667 +", "0.0000 =", "0.6666"}},
    {"1.0005*.5=", "0.5003", "0.0000", {"1.0005 *", "0.5000 =", "0.5003"}},
    {"0-2/3=", "-0.6667", "0.0000", {"-2.0000 /", "3.0000 =", "-0.6667"}},
    {".0001*.5=", "0.0001", "0.0000", {"0.0001 *", "0.5000 =", "0.0001"}},
    {".0001*.4=", kError, "0.0000", {"", "0.0001 *", "0.4000"}},
    {"999999999+1=", kError, "0.0000", {"", "999999999.0000 +", "1.0000"}},
    {"1/0=", kError, "0.0000", {"", "1.0000 /", "0.0000"}},
    {"1/0=5.+", kError, "0.0000", {"", "1.0000 /", "0.0000"}},
    {"1/0=E5+5=", "10.0000", "0.0000", {"5.0000 +", "5.0000 =", "10.0000"}},
    {"7PE1/0=R", "7.0000", "7.0000", {"", "", ""}},
    {"1/0=A", "0.0000", "0.0000", {"", "", ""}},
    {"5PE12+3A", "0.0000", "5.0000", {"", "", "3.0000CA"}},
    // Entry: nine integer digits and four decimals at most, no leading zero, one point.
    {"9999999999.99999", "999999999.9999", "0.0000", {"", "", ""}},
    {"0050", "50.0000", "0.0000", {"", "", ""}},
    {"1.2.3", "1.2300", "0.0000", {"", "", ""}},
    {"3.R53", "53.0000", "0.0000", {"", "", ""}},
    {"2+3=0", "0.0000", "0.0000", {"2.0000 +", "3.0000 =", "5.0000"}},
    // Backspace: the last decimal, then back to the integer part, then the integer digits.
    {"12.34<", "12.3000", "0.0000", {"", "", ""}},
    {"12.<<", "1.0000", "0.0000", {"", "", ""}},
    {"5<<", "0.0000", "0.0000", {"", "", ""}},
    {"2+3=<7", "7.0000", "0.0000", {"2.0000 +", "3.0000 =", "5.0000"}},
    {"5S+3=", "-2.0000", "0.0000", {"-5.0000 +", "3.0000 =", "-2.0000"}},
    {"S", "-0.0000", "0.0000", {"", "", ""}},
    {"S+1=", "1.0000", "0.0000", {"-0.0000 +", "1.0000 =", "1.0000"}},
    // The memory, rounded to what a double holds and then shown with four decimals.
    {".05P", "0.0500", "0.0500", {"", "", ""}},
    {"2500.7P", "2500.7000", "2500.7000", {"", "", ""}},
    {"2500.7PE1.3M", "1.3000", "2499.4000", {"", "", ""}},
    {"1.0001PE1M", "1.0000", "0.0001", {"", "", ""}},
    {"5M", "5.0000", "-5.0000", {"", "", ""}},
    {"999999999P999999999P", "999999999.0000", kError, {"", "", ""}},
    {"999999999P999999999PM5R", "999999999.0000", kError, {"", "", ""}},
    {"999999999P999999999PCE4P", "4.0000", "4.0000", {"", "", ""}},
    {"2+R=", "2.0000", "0.0000", {"2.0000 +", "0.0000 =", "2.0000"}},
    {"6PE2+R=", "8.0000", "6.0000", {"2.0000 +", "6.0000 =", "8.0000"}},
};

TEST(CalcEngine, KeySequencesLeaveTheEntryTheMemoryAndTheTape) {
    for (const Case& c : kCases) {
        CalcState s;
        Press(s, c.keys);
        SCOPED_TRACE(c.keys);
        EXPECT_EQ(Text(s.entry), Shown(c.entry));
        EXPECT_EQ(Text(s.memory), Shown(c.memory));
        for (int i = 0; i < 3; ++i) EXPECT_EQ(TapeLineOf(s.tape[size_t(2 - i)]), TapeShown(c.tape[i])) << "tape line " << i;
    }
}

TEST(CalcEngine, AnErrorBlocksTheCalculationUntilClearedAndTheMemoryStays) {
    CalcState s;
    Press(s, "4P8/0=");
    EXPECT_TRUE(s.calcError);
    EXPECT_EQ(s.pendingOp, 0);
    EXPECT_EQ(s.accumulator, 0);
    Press(s, "PMS<");   // memory keys, sign and backspace do nothing in the error state
    EXPECT_EQ(Text(s.entry), kError);
    EXPECT_EQ(Text(s.memory), Shown("4.0000"));
    Press(s, "C");   // MC works in the error state
    EXPECT_EQ(Text(s.memory), Shown("0.0000"));
    Press(s, "E");
    EXPECT_FALSE(s.calcError);
    EXPECT_EQ(Text(s.entry), Shown("0.0000"));
}

TEST(CalcEngine, TheAccumulatorCarriesTheFullResultThroughAChain) {
    CalcState s;
    Press(s, "1/3*");
    EXPECT_EQ(Text(s.entry), Shown("0.3333"));
    EXPECT_DOUBLE_EQ(s.accumulator, 1.0 / 3.0);
    // An operator with nothing pending starts again from the text shown.
    Press(s, "3=+");
    EXPECT_EQ(Text(s.entry), Shown("1.0000"));
    EXPECT_DOUBLE_EQ(s.accumulator, 1.0);
}

TEST(CalcEngine, ConversionsPlaceDigitsAndRefuseWhatTheFormatCannotHold) {
    struct Conv {
        double value;
        char kind;
        const char* text;   // nullptr: an error
        bool negative;
    };
    const Conv convs[] = {
        {0, '+', "0.0000", false},          {123456789.12344, '+', "123456789.1234", false},
        {999999999.99994, '*', "999999999.9999", false},
        {999999999.99995, '*', nullptr, false}, {1e9, '+', nullptr, false},
        {0.00009999, '+', nullptr, false},  {0.00005, '*', "0.0001", false},
        {-0.05, '-', "0.0500", true},        {0.0012, '+', "0.0012", false},
    };
    for (const Conv& c : convs) {
        NumberText t{};
        bool negative = false;
        const bool ok = CalcFormatNumber(c.value, c.kind, t, negative);
        SCOPED_TRACE(c.value);
        ASSERT_EQ(ok, c.text != nullptr);
        if (!ok) continue;
        EXPECT_EQ(Text(t), Shown(c.text));
        EXPECT_EQ(negative, c.negative);
    }
    EXPECT_DOUBLE_EQ(CalcValueOf(MakeNumberText("-       12.5000")), -12.5);
    EXPECT_EQ(CalcValueOf(kErrorText), 0);
}

}  // namespace
