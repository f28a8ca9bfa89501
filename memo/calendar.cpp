// memo/calendar.cpp: the calendar unit: the weekday rule, and the pop-up month the form editor takes
// a date from.
#include <algorithm>

#include "memo/dialogs.h"
#include "memo/screen.h"
#include "platform/runtime/dir.h"
#include "textkit/desktop.h"
#include "textkit/input.h"

namespace memo {

namespace {

using machine::Machine;
using namespace textkit;

constexpr uint16_t kCancelKey = 0x2E43;
// The 32 columns are made up of a border, one blank, seven day cells of four columns, the arrow
// column at col + 30 and the other border. Of the 12 rows, the six weeks take row + 3 to row + 8
// and the buttons start at row + 9.
constexpr uint8_t kWidth = 32, kHeight = 12;
constexpr uint8_t kSelectMask = 0x5F;
constexpr uint8_t kArrowUp = 0x1E, kArrowDown = 0x1F;
// The weekday rule holds from the calendar reform's first whole year on.
constexpr int kFirstYear = 1583, kLastYear = 9999;
constexpr std::string_view kWeekdays[] = {"Su", "Mo", "Tu", "We", "Th", "Fr", "Sa"};

// CalFirstWeekday is called for its side effect: it sets February's length for this year in the
// shared table. Reading the table without that call would give February as the last year asked
// about had it.
int DaysIn(Machine& pc, int month, int year) {
    CalFirstWeekday(pc, month, year);
    return Calendar(pc).daysPerMonth[size_t(month - 1)];
}

// Only the last two digits are kept, so 1993 gives "93" and 5 gives "05".
std::string TwoDigits(int n) { return StrPadLeft(StrFromInt(int16_t(n % 100)), '0', 2); }

// The date n days on (or back), across months and years; unchanged outside the years the
// calendar shows.
CalDate DaysOn(Machine& pc, CalDate d, int n) {
    // The day is allowed to run out of its month first and is then brought back month by month. 1
    // March 1993 less one day is day 0, so February's 28 is added and gives 28 February. 31
    // January plus 7 is day 38, less 31 gives 7 February.
    int day = d.day + n, month = d.month, year = d.year;
    while (day < 1) {
        if (--month < 1) month = 12, --year;
        if (year < kFirstYear) return d;
        day += DaysIn(pc, month, year);
    }
    while (day > DaysIn(pc, month, year)) {
        day -= DaysIn(pc, month, year);
        if (++month > 12) month = 1, ++year;
        if (year > kLastYear) return d;
    }
    return CalDate{int16_t(year), int16_t(month), int16_t(day)};
}

// The same day of the month before or after, or the month's last day when it has fewer.
CalDate MonthsOn(Machine& pc, CalDate d, int n) {
    // The year wrap sets the month to 12 or 1 outright, so n may only be -1 or 1, which is what
    // CalPopup passes. From 31 March 1993, one month back gives 28 February.
    int month = d.month + n, year = d.year;
    if (month < 1) month = 12, --year;
    if (month > 12) month = 1, ++year;
    if (year < kFirstYear || year > kLastYear) return d;
    const int day = std::min<int>(d.day, DaysIn(pc, month, year));
    return CalDate{int16_t(year), int16_t(month), int16_t(day)};
}

class MonthView {
public:
    // The attribute should have a zero low nibble: the drawing code adds foreground values to it,
    // and a carry would change the background. Draw must run before the other methods, because it
    // sets first_ and days_, from which they place the days.
    MonthView(Machine& pc, uint8_t row, uint8_t col, uint8_t attr) : pc_(pc), row_(row), col_(col), attr_(attr) {}

    void Draw(const CalDate& d) {
        first_ = CalFirstWeekday(pc_, d.month, d.year);
        days_ = Calendar(pc_).daysPerMonth[size_t(d.month - 1)];
        // The whole line is blanked first, since a shorter month name would leave the ends of a
        // longer one standing.
        VidFillRect(pc_, uint8_t(row_ + 1), uint8_t(col_ + 1), 1, kWidth - 2, attr_, ' ');
        VidWriteCentred(pc_, uint8_t(row_ + 1), uint8_t(col_ + 1), uint8_t(col_ + kWidth - 2), uint8_t(attr_ + 0x0E),
                        " " + StrMonth(d.month) + StrFromInt(d.year) + " ");
        for (int w = 0; w < 7; ++w) {
            VidWriteStr(pc_, uint8_t(row_ + 2), uint8_t(col_ + 3 + 4 * w), uint8_t(attr_ + 0x07), kWeekdays[w]);
        }
        // Six rows are needed because a 31-day month that starts on Saturday takes 37 cells. The
        // fill is 29 columns wide, so it stops just short of the arrow column.
        VidFillRect(pc_, uint8_t(row_ + 3), uint8_t(col_ + 1), 6, kWidth - 3, attr_, ' ');
        for (int day = 1; day <= days_; ++day) {
            VidWriteStr(pc_, RowOf(day), uint8_t(col_ + 3 + 4 * PlaceOf(day)), uint8_t(attr_ + 0x0F),
                        StrFromIntWidth(int16_t(day), 2));
        }
        const uint8_t arrows = uint8_t((attr_ ^ 0x50) + 0x0F);
        VidPutChar(pc_, uint8_t(row_ + 7), uint8_t(col_ + 30), arrows, kArrowUp);
        VidPutChar(pc_, uint8_t(row_ + 8), uint8_t(col_ + 30), arrows, kArrowDown);
    }

    // XOR makes this its own inverse: a second call on the same day restores the cell. The bar is
    // four columns wide and starts one before the two-digit number.
    void ToggleDay(int day) { VidXorAttr(pc_, RowOf(day), uint8_t(col_ + 2 + 4 * PlaceOf(day)), 1, 4, kSelectMask); }

    // The day in the cell under the mouse, or 0.
    int DayAt(int mouseRow, int mouseCol) const {
        const int r = mouseRow - (row_ + 3), c = mouseCol - (col_ + 2);
        if (r < 0 || r > 5 || c < 0 || c >= 28) return 0;
        // This undoes PlaceOf and RowOf. With first_ at 3, a click on row 1 and column offset 5
        // gives 7 + 1 - 3 + 1 = day 6. Cells before the 1st or after the last day fall outside the
        // range and give 0.
        const int day = r * 7 + c / 4 - first_ + 1;
        return day >= 1 && day <= days_ ? day : 0;
    }
    bool OnArrow(int mouseRow, int mouseCol, int dRow) const { return mouseRow == row_ + dRow && mouseCol == col_ + 30; }

private:
    int PlaceOf(int day) const { return (day + first_ - 1) % 7; }
    uint8_t RowOf(int day) const { return uint8_t(row_ + 3 + (day + first_ - 1) / 7); }

    Machine& pc_;
    uint8_t row_, col_, attr_;
    int first_ = 0, days_ = 31;
};

// The key a click gives: a button's, an arrow's month key, or 0 after it picked a day.
uint16_t Clicked(Machine& pc, const MonthView& view, CalDate& shown) {
    const InputState& in = Input(pc);
    uint16_t key = BtnHit(pc);
    if (key != 0 && key < kZoneKey) BtnPressKey(pc, key);
    else if (view.OnArrow(in.mouseRow, in.mouseCol, 7)) key = kKeyPgUp;
    else if (view.OnArrow(in.mouseRow, in.mouseCol, 8)) key = kKeyPgDn;
    else if (const int day = view.DayAt(in.mouseRow, in.mouseCol); day != 0) shown.day = int16_t(day);
    // The button has to be up again before CalPopup's loop waits for its next input, so that one
    // click counts as one step.
    PointerWaitUp(pc);
    return key;
}

}  // namespace

CalendarUnit& Calendar(Machine& pc) { return pc.State<CalendarUnit>(); }

void CalInit(Machine& pc) {
    const rt::DosDate today = rt::GetDate(pc);
    Calendar(pc).date = CalDate{int16_t(today.year), int16_t(today.month), int16_t(today.day)};
}

// The result is 0 for Sunday up to 6 for Saturday, and February's length is set in the shared
// table on the way. For January 1993, c is 1993 + 103 - 1577 = 519, less 3 for the centuries gives
// 516, and 516 % 7 is 5, a Friday.
int CalFirstWeekday(Machine& pc, int month, int year) {
    std::array<int16_t, 12>& days = Calendar(pc).daysPerMonth;
    days[1] = year % 4 == 0 ? 29 : 28;
    int c = year + (year - 1581) / 4 - 1577;
    if (year >= 1700) {
        const int d = year - 1600;
        int e = d / 100;
        // A century year is a leap year only when it divides by 400. Its own missing leap day
        // falls after 1 January, so e steps back by one: 1900 counts only 1700 and 1800 here.
        if (d % 100 == 0) {
            if (e % 4 != 0) days[1] = 28;
            --e;
        }
        c += e / 4 - e;
    }
    for (int m = 1; m < month && m <= 12; ++m) c += days[size_t(m - 1)];
    // C++ keeps the sign in %, so the second step holds the result at 0 to 6 even if c is
    // negative.
    return ((c % 7) + 7) % 7;
}

// The two forms are joined by "|", the short one first. For 15 January 1993 the weekday is (5 + 15
// - 1) % 7 = 5, Friday.
std::string CalResult(Machine& pc, const CalDate& d) {
    const int weekday = (CalFirstWeekday(pc, d.month, d.year) + d.day - 1) % 7;
    const std::string shortForm = TwoDigits(d.month) + "-" + TwoDigits(d.day) + "-" + TwoDigits(d.year);
    const std::string longForm = StrTrimRight(StrWeekday(weekday), ' ') + ", " + StrMonth(d.month) +
                                 StrFromInt(d.day) + ", " + StrFromInt(d.year);
    return shortForm + "|" + longForm;
}

uint16_t CalPopup(Machine& pc, uint8_t row, uint8_t col, uint8_t boxAttr, std::string& result) {
    const VideoState& v = Video(pc);
    // A row or column of 0 asks for centring. The 13 is the box height plus its shadow row, so 25
    // screen rows give row 6.
    if (row == 0) row = uint8_t((v.rows - 13) / 2);
    if (col == 0) col = uint8_t((v.columns - kWidth) / 2);
    const ScreenSave under(pc, row, col, kHeight + 1, kWidth + 1);
    VidShadowBox(pc, row, col, kHeight, kWidth, boxAttr, boxAttr, kSingleFrame, 1);
    // Clicks must not hit zones that the caller set up under the box. The count is not put back
    // here, so a caller that uses zones has to add them again.
    Buttons(pc).zoneCount = 0;
    PlaceDialogButtons(pc, {{BtnOk, uint8_t(row + 9), uint8_t(col + 3)}, {BtnCancel, uint8_t(row + 9), uint8_t(col + 17)}});
    MonthView view(pc, row, col, boxAttr);
    CalDate shown = Calendar(pc).date;
    const uint16_t ok = Buttons(pc).buttons[BtnOk].hotKey;
    const InputState& in = Input(pc);
    uint16_t key = 0;
    // Month 0 matches no date, so the first pass draws. After that the month is drawn again only
    // when it changes, and moving within it only shifts the bar.
    int16_t drawnMonth = 0, drawnYear = 0;
    while (key != kKeyEnter && key != kKeyEsc) {
        if (shown.month != drawnMonth || shown.year != drawnYear) {
            view.Draw(shown);
            drawnMonth = shown.month, drawnYear = shown.year;
        }
        view.ToggleDay(shown.day);
        DeskParkCursor(pc);
        InputWait(pc, true, false);
        // The bar comes off before shown can change. Otherwise the second toggle would hit another
        // day and leave both marked.
        view.ToggleDay(shown.day);
        key = KeyUpper(in.key);
        if ((in.buttons & kButtonLeft) != 0) key = Clicked(pc, view, shown);
        else if (key == ok || key == kCancelKey) BtnPressKey(pc, key);
        // Typed hot keys and button clicks both arrive here, so the loop has only Enter and Esc to
        // test for.
        if (key == ok) key = kKeyEnter;
        if (key == kCancelKey) key = kKeyEsc;
        switch (key) {
        case kKeyLeft: shown = DaysOn(pc, shown, -1); break;
        case kKeyRight: shown = DaysOn(pc, shown, 1); break;
        case kKeyUp: shown = DaysOn(pc, shown, -7); break;
        case kKeyDown: shown = DaysOn(pc, shown, 7); break;
        case kKeyPgUp: shown = MonthsOn(pc, shown, -1); break;
        case kKeyPgDn: shown = MonthsOn(pc, shown, 1); break;
        default: break;
        }
    }
    // Only Enter stores the new date. After Esc the result is still filled in, from the date
    // stored before, so the caller must look at the returned key.
    if (key == kKeyEnter) Calendar(pc).date = shown;
    result = CalResult(pc, Calendar(pc).date);
    return key;
}

}  // namespace memo
