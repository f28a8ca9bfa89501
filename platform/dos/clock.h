// platform/dos/clock.h: the date DOS keeps and the time of day it reads from the BIOS tick count.
#pragma once

#include <cstdint>

#include "platform/machine/machine.h"

namespace dos {

class Clock {
public:
    explicit Clock(machine::Machine& pc) : pc_(pc) {}

    void SetDate(uint16_t year, uint8_t month, uint8_t day);
    uint16_t Year() const { return year_; }
    uint8_t Month() const { return month_; }
    uint8_t Day() const { return day_; }
    // Hundredths of a second since midnight; the date moves on when the BIOS saw midnight pass.
    uint32_t Hundredths();
    // The DOS date and time words of now, as files are stamped with them.
    void Now(uint16_t& date, uint16_t& time);

private:
    machine::Machine& pc_;
    uint16_t year_ = 1993;
    uint8_t month_ = 5, day_ = 7;
};

bool LeapYear(unsigned year);
unsigned DaysInMonth(unsigned year, unsigned month);
// 0 = Sunday.
unsigned Weekday(unsigned year, unsigned month, unsigned day);

}  // namespace dos
