// The date and the time of day as programs set and read them: DOS 2Ah-2Dh over the BIOS tick
// count, and int 1Ah's count and its real-time clock in BCD.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "e2e/support.h"

namespace {

using machine::Machine;
using machine::Regs;

Regs Call(Machine& pc, uint8_t vector, uint16_t ax, uint16_t cx = 0, uint16_t dx = 0) {
    Regs r;
    r.ax = ax;
    r.cx = cx;
    r.dx = dx;
    pc.Intr(vector, r);
    return r;
}

std::string Format(const char* format, unsigned a, unsigned b, unsigned c, unsigned d = 0) {
    char s[64];
    std::snprintf(s, sizeof s, format, a, b, c, d);
    return s;
}

struct DateCase {
    uint16_t year;
    uint8_t month, day;
    const char* answer;   // 2Bh's AL, then what 2Ah reads: the date and the day of the week
};

constexpr DateCase kDates[] = {
    {1994, 2, 28, "00 1994-02-28 day 1"},  {1996, 2, 29, "00 1996-02-29 day 4"},
    {2099, 12, 31, "00 2099-12-31 day 4"}, {1980, 1, 1, "00 1980-01-01 day 2"},
    {1993, 2, 29, "FF 1980-01-01 day 2"},  {1979, 12, 31, "FF 1980-01-01 day 2"},
    {2100, 1, 1, "FF 1980-01-01 day 2"},   {1994, 13, 1, "FF 1980-01-01 day 2"},
    {1994, 4, 31, "FF 1980-01-01 day 2"},  {1994, 4, 0, "FF 1980-01-01 day 2"},
};

int DatesMain(Machine& pc) {
    for (const DateCase& c : kDates) {
        const Regs set = Call(pc, 0x21, 0x2B00, c.year, uint16_t(c.month << 8 | c.day));
        const Regs get = Call(pc, 0x21, 0x2A00);
        e2e::Say(pc, Format("%02X %04u-%02u-%02u", set.AL(), get.cx, get.DH(), get.DL()) +
                         Format(" day %u\n", get.AL(), 0, 0));
    }
    return 0;
}

TEST(Clock, ADateSetIsReadBackAndADateDosCannotHoldIsRefused) {
    e2e::TestMachine m({{"DATES", DatesMain}});
    ASSERT_EQ(m.Run("DATES"), 0) << m.Message();
    std::string expected;
    for (const DateCase& c : kDates) expected += std::string(c.answer) + "\n";
    EXPECT_EQ(m.Output(), expected);
}

struct TimeCase {
    uint8_t hours, minutes, seconds, hundredths;
    const char* answer;   // 2Dh's AL, then int 1Ah 02h's CH:CL:DH in BCD, then 2Ch against what was set
};

constexpr TimeCase kTimes[] = {
    {0, 0, 0, 0, "00 00:00:00 read back to the tick"},      {9, 0, 0, 0, "00 09:00:00 read back to the tick"},
    {13, 45, 30, 50, "00 13:45:30 read back to the tick"},  {23, 59, 59, 99, "00 23:59:59 read back to the tick"},
    {24, 0, 0, 0, "FF 23:59:59 read back unchanged"},        {12, 60, 0, 0, "FF 23:59:59 read back unchanged"},
    {12, 0, 60, 0, "FF 23:59:59 read back unchanged"},       {12, 0, 0, 100, "FF 23:59:59 read back unchanged"},
};

unsigned Hundredths(unsigned h, unsigned m, unsigned s, unsigned cs) { return ((h * 60 + m) * 60 + s) * 100 + cs; }

// 2Ch against the time set: the same to within a tick's 5.49 hundredths.
std::string ReadBack(const Regs& get, unsigned set, unsigned before, bool valid) {
    const unsigned read = Hundredths(get.CH(), get.CL(), get.DH(), get.DL());
    if (!valid) return read == before ? "read back unchanged" : "changed to " + std::to_string(read);
    return std::abs(int(read) - int(set)) <= 5 ? "read back to the tick" : "read back as " + std::to_string(read);
}

int TimesMain(Machine& pc) {
    for (const TimeCase& c : kTimes) {
        const Regs now = Call(pc, 0x21, 0x2C00);
        const unsigned before = Hundredths(now.CH(), now.CL(), now.DH(), now.DL());
        const Regs set = Call(pc, 0x21, 0x2D00, uint16_t(c.hours << 8 | c.minutes), uint16_t(c.seconds << 8 | c.hundredths));
        const Regs rtc = Call(pc, 0x1A, 0x0200);
        const Regs get = Call(pc, 0x21, 0x2C00);
        e2e::Say(pc, Format("%02X %02X:%02X:%02X ", set.AL(), rtc.CH(), rtc.CL(), rtc.DH()) +
                         ReadBack(get, Hundredths(c.hours, c.minutes, c.seconds, c.hundredths), before, set.AL() == 0) +
                         "\n");
    }
    return 0;
}

TEST(Clock, ATimeSetIsReadBackToTheTickAndTheRealTimeClockAnswersInBcd) {
    e2e::TestMachine m({{"TIMES", TimesMain}});
    ASSERT_EQ(m.Run("TIMES"), 0) << m.Message();
    std::string expected;
    for (const TimeCase& c : kTimes) expected += std::string(c.answer) + "\n";
    EXPECT_EQ(m.Output(), expected);
}

// Int 1Ah 01h sets the count that 00h reads back, that 02h shows in BCD and that DOS reads.
int TicksMain(Machine& pc) {
    Call(pc, 0x1A, 0x0100, 0x000F, 0x4240);   // 1,000,000 ticks: 15:15:25.49
    const Regs count = Call(pc, 0x1A, 0x0000);
    const Regs rtc = Call(pc, 0x1A, 0x0200);
    const Regs dos = Call(pc, 0x21, 0x2C00);
    e2e::Say(pc, Format("%04X:%04X midnight %u ", count.cx, count.dx, count.AL()) +
                     Format("%02X:%02X:%02X %u", rtc.CH(), rtc.CL(), rtc.DH(), rtc.DL()) +
                     Format(" %02u:%02u:%02u", dos.CH(), dos.CL(), dos.DH()) + Format(".%02u", dos.DL(), 0, 0));
    return 0;
}

TEST(Clock, TheBiosCountSetIsTheOneReadInTicksInBcdAndByDos) {
    e2e::TestMachine m({{"TICKS", TicksMain}});
    ASSERT_EQ(m.Run("TICKS"), 0) << m.Message();
    EXPECT_EQ(m.Output(), "000F:4240 midnight 0 15:15:25 0 15:15:25.49");
}

}  // namespace
