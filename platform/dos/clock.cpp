// platform/dos/clock.cpp: the date and the time of day, and their functions of int 21h (2Ah-2Dh).
#include "platform/dos/clock.h"

#include <algorithm>

#include "platform/bios/bios.h"
#include "platform/dos/dos.h"

namespace dos {

using machine::Regs;

bool LeapYear(unsigned y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

unsigned DaysInMonth(unsigned y, unsigned m) {
    static constexpr unsigned kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && LeapYear(y) ? 29 : kDays[m - 1];
}

unsigned Weekday(unsigned y, unsigned m, unsigned d) {
    static constexpr unsigned kOffsets[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    if (m < 3) y -= 1;
    return (y + y / 4 - y / 100 + y / 400 + kOffsets[m - 1] + d) % 7;
}

void Clock::SetDate(uint16_t year, uint8_t month, uint8_t day) {
    year_ = year;
    month_ = month;
    day_ = day;
}

uint32_t Clock::Hundredths() {
    Regs t;
    t.SetAH(0x00);
    pc_.Intr(0x1A, t);
    if (t.AL() != 0) {
        if (++day_ > DaysInMonth(year_, month_)) {
            day_ = 1;
            if (++month_ > 12) {
                month_ = 1;
                ++year_;
            }
        }
    }
    return std::min<uint32_t>(bios::HundredthsFromTicks((uint32_t(t.cx) << 16) | t.dx), 8639999);
}

void Clock::Now(uint16_t& date, uint16_t& time) {
    const uint32_t seconds = Hundredths() / 100;
    date = uint16_t(((std::max<uint16_t>(year_, 1980) - 1980) << 9) | (month_ << 5) | day_);
    time = uint16_t(((seconds / 3600) << 11) | ((seconds / 60 % 60) << 5) | (seconds % 60 / 2));
}

namespace {

// 2Ah: CX year, DH month, DL day, AL the day of the week.
void GetDate(Dos& dos, Regs& r) {
    Clock& c = dos.clock;
    c.Hundredths();   // a midnight that passed moves the date on first
    r.cx = c.Year();
    r.SetDH(c.Month());
    r.SetDL(c.Day());
    r.SetAL(uint8_t(Weekday(c.Year(), c.Month(), c.Day())));
}

// 2Bh: AL FFh for a date DOS cannot hold (1980-2099).
void SetDate(Dos& dos, Regs& r) {
    if (r.cx < 1980 || r.cx > 2099 || r.DH() < 1 || r.DH() > 12 || r.DL() < 1 || r.DL() > DaysInMonth(r.cx, r.DH())) {
        r.SetAL(0xFF);
        return;
    }
    dos.clock.SetDate(r.cx, r.DH(), r.DL());
    r.SetAL(0);
}

// 2Ch: CH hours, CL minutes, DH seconds, DL hundredths.
void GetTime(Dos& dos, Regs& r) {
    const uint32_t hundredths = dos.clock.Hundredths();
    r.SetCH(uint8_t(hundredths / 360000));
    r.SetCL(uint8_t(hundredths / 6000 % 60));
    r.SetDH(uint8_t(hundredths / 100 % 60));
    r.SetDL(uint8_t(hundredths % 100));
}

// 2Dh: the time goes to the BIOS tick count, rounded to the nearest tick; the last hundredths of
// the day round to its last tick, not to a count of a whole day.
void SetTime(Dos& dos, Regs& r) {
    if (r.CH() > 23 || r.CL() > 59 || r.DH() > 59 || r.DL() > 99) {
        r.SetAL(0xFF);
        return;
    }
    const uint64_t hundredths = (uint64_t(r.CH()) * 3600 + r.CL() * 60 + r.DH()) * 100 + r.DL();
    const uint32_t ticks = std::min<uint32_t>(uint32_t((hundredths * bios::kTicksPerDay + 4320000) / 8640000),
                                              bios::kTicksPerDay - 1);
    Regs t;
    t.SetAH(0x01);
    t.cx = uint16_t(ticks >> 16);
    t.dx = uint16_t(ticks);
    dos.pc.Intr(0x1A, t);
    r.SetAL(0);
}

}  // namespace

void AddClockServices(ServiceTable& t) {
    t[0x2A] = GetDate;
    t[0x2B] = SetDate;
    t[0x2C] = GetTime;
    t[0x2D] = SetTime;
}

}  // namespace dos
