// memo/dialogs.h: the print-destination and printer-information dialogs, and the pop-up month
// calendar the form editor takes dates from.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/machine/machine.h"
#include "textkit/strings.h"

namespace memo {

// Both print dialogs' titles start with the index of their confirming button ("~O~k", 12).
constexpr char kOkTitle = '\x0C';

// Enter or Esc; with Enter the destination (0 printer, 1 disk file) is the one chosen. Row and
// column 0 centre the box.
uint16_t PrintDestDialog(machine::Machine& pc, uint8_t row, uint8_t col, uint8_t fillAttr, uint8_t textAttr,
                         std::string_view title);
// Enter or Esc; with Enter the pitch, spacing and margins chosen become the document's settings.
uint16_t PrinterInfoDialog(machine::Machine& pc, uint8_t row, uint8_t col, uint8_t fillAttr, uint8_t textAttr,
                           uint8_t fieldAttr, std::string_view title);
// The dialogs' pop-up help.
textkit::TextList DialogHelpText();

// Margins in inches as the dialog shows them (1.0, 0.5, 1.25) and reads them back.
std::string InchText(double inches);
double InchValue(std::string_view text);

// The calendar's date: today at start, then the last one accepted.
struct CalDate {
    int16_t year = 1993;
    int16_t month = 1;   // 1 to 12
    int16_t day = 1;
};

struct CalendarUnit {
    CalDate date;
    std::array<int16_t, 12> daysPerMonth = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
};

CalendarUnit& Calendar(machine::Machine& pc);
void CalInit(machine::Machine& pc);
// 0 Sunday to 6 Saturday for the month's first day; February's length follows the year.
int CalFirstWeekday(machine::Machine& pc, int month, int year);
// Enter or Esc, and the stored date as "mm-dd-yy|Weekday, Month d, yyyy".
uint16_t CalPopup(machine::Machine& pc, uint8_t row, uint8_t col, uint8_t boxAttr, std::string& result);
// The result text for a date.
std::string CalResult(machine::Machine& pc, const CalDate& date);

}  // namespace memo
