// textkit/datetime.cpp: the date and the time of the DOS clock in words and numbers.
#include <array>

#include "textkit/strings.h"

namespace textkit {

namespace {

// Turns dates and times into text, either from numbers passed in or from the DOS clock. The
// functions ending in Of do the formatting and touch no machine; the others read the clock through
// interrupt 21h and hand the registers on to them. The names in both tables carry a trailing
// space, so a number can follow directly.
constexpr std::array<std::string_view, 7> kWeekdays = {"Sunday ",   "Monday ", "Tuesday ", "Wednesday ",
                                                       "Thursday ", "Friday ", "Saturday "};
constexpr std::array<std::string_view, 12> kMonths = {"January ", "February ", "March ",     "April ",
                                                      "May ",     "June ",     "July ",      "August ",
                                                      "September ", "October ", "November ", "December "};

// Keeps the last two digits: 1993 gives "93" and 7 gives "07".
std::string TwoDigits(int n) { return StrPadLeft(std::to_string(n % 100), '0', 2); }

std::string Year(int year, bool fullYear) { return fullYear ? std::to_string(year) : TwoDigits(year); }

struct DosDate {
    int year, month, day, weekday;
};

DosDate Today(machine::Machine& pc) {
    machine::Regs r;
    r.SetAH(0x2A);
    pc.Intr(0x21, r);
    // DOS function 2Ah returns the year in CX, month in DH, day in DL and weekday in AL, with 0
    // for Sunday, which is the order of kWeekdays.
    return DosDate{r.cx, r.DH(), r.DL(), r.AL()};
}

}  // namespace

// Any integer is brought into 0 to 6; the added 7 is needed because % keeps the sign, so -1
// becomes 6, Saturday.
std::string StrWeekday(int n) { return std::string(kWeekdays[size_t(((n % 7) + 7) % 7)]); }

// Months count from 1 and wrap: 13 gives January and 0 gives December.
std::string StrMonth(int m) { return std::string(kMonths[size_t((((m - 1) % 12) + 12) % 12)]); }

std::string StrDateNumericOf(int year, int month, int day, int weekdayNo, bool weekday, bool fullYear) {
    const std::string date = TwoDigits(month) + "-" + TwoDigits(day) + "-" + Year(year, fullYear);
    return weekday ? StrWeekday(weekdayNo) + date : date;
}

std::string StrDateLongOf(int year, int month, int day, int weekdayNo, bool weekday, bool fullYear) {
    const std::string date = StrMonth(month) + std::to_string(day) + ", " + Year(year, fullYear);
    // The weekday's trailing space is trimmed so that the comma follows the word, as in "Friday,
    // January 1, 1993".
    return weekday ? StrTrimRight(StrWeekday(weekdayNo), ' ') + ", " + date : date;
}

std::string StrTimeOf(int hour, int minute, int second, bool withSeconds) {
    // Hour 0 shows as 12 am, 12 stays 12 pm and 13 becomes 1 pm.
    const int shown = hour == 0 ? 12 : hour > 12 ? hour - 12 : hour;
    std::string out = std::to_string(shown) + ":" + TwoDigits(minute);
    if (withSeconds) out += ":" + TwoDigits(second);
    return out + (hour < 12 ? " am" : " pm");
}

std::string StrDateNumeric(machine::Machine& pc, bool weekday, bool fullYear) {
    const DosDate d = Today(pc);
    return StrDateNumericOf(d.year, d.month, d.day, d.weekday, weekday, fullYear);
}

std::string StrDateLong(machine::Machine& pc, bool weekday, bool fullYear) {
    const DosDate d = Today(pc);
    return StrDateLongOf(d.year, d.month, d.day, d.weekday, weekday, fullYear);
}

std::string StrTime(machine::Machine& pc, bool withSeconds) {
    machine::Regs r;
    r.SetAH(0x2C);
    pc.Intr(0x21, r);
    return StrTimeOf(r.CH(), r.CL(), r.DH(), withSeconds);
}

}  // namespace textkit
