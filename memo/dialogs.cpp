// memo/dialogs.cpp: the print-destination and printer-information dialogs with their radio lists.
#include "memo/dialogs.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "memo/document.h"
#include "memo/screen.h"
#include "textkit/desktop.h"
#include "textkit/fields.h"
#include "textkit/input.h"
#include "textkit/viewers.h"

namespace memo {

namespace {

using machine::Machine;
using namespace textkit;

constexpr uint16_t kCancelKey = 0x2E43;
constexpr uint8_t kFocusBar = 0x40;   // XORed over the entry with the focus
constexpr uint8_t kBullet = 0x07;
constexpr std::string_view kMarginMask = "        ";

constexpr std::string_view kDialogHelpLines[] = {
    "",
    "\x03~Dialog Help~",
    "",
    "~Tab~         Move to next field",
    "~Shift-Tab~   Move to previous field",
    "~\x18~           Scroll highlight up one line",
    "~\x19~           Scroll highlight down one line",
    "~\x11\xC4\xD9~         Select file",
    "~ESC~         Exit without selecting",
    "",
    "\x03Press any key or click mouse.",
    "",
};
constexpr auto kDialogHelp = TextListOf<TextListBytes(kDialogHelpLines)>(kDialogHelpLines);

// The first character of a title is not text but the index of the confirm button; an empty title
// means OK. An index out of range gives 0, which the key loops take as having no confirm key.
uint16_t ConfirmKey(Machine& pc, std::string_view title) {
    const uint8_t index = title.empty() ? uint8_t(BtnOk) : uint8_t(title[0]);
    return index < kButtonCount ? Buttons(pc).buttons[index].hotKey : 0;
}

std::string TitleText(std::string_view title) {
    return " " + std::string(title.empty() ? title : title.substr(1)) + ": ";
}

// A list of entries of which one is chosen: "( )" before each, a bullet in the chosen one's.
class RadioList {
public:
    // The entries are views, so their text must outlive the list; the dialogs pass literals. The
    // width is the longest entry plus 4 for "( ) ", so "Disk File" makes a list 13 columns wide.
    RadioList(uint8_t row, uint8_t col, std::vector<std::string_view> entries, int selected, uint8_t fillAttr,
              uint8_t textAttr)
        : row_(row), col_(col), entries_(std::move(entries)), selected_(selected), fill_(fillAttr), text_(textAttr) {
        for (const std::string_view e : entries_) width_ = std::max(width_, int(e.size()) + 4);
    }

    int Selected() const { return selected_; }
    uint8_t Bottom() const { return uint8_t(row_ + entries_.size() - 1); }
    uint8_t Right() const { return uint8_t(col_ + width_ - 1); }

    void Draw(Machine& pc, bool focus) const {
        for (size_t i = 0; i < entries_.size(); ++i) {
            const bool chosen = int(i) == selected_;
            const std::string line = std::string("(") + char(chosen ? kBullet : ' ') + ") " + std::string(entries_[i]);
            VidWriteStr(pc, uint8_t(row_ + i), col_, chosen ? text_ : fill_, StrFitBlank(line, width_));
        }
        // The lines above have just been written afresh, so the XOR always falls on plain
        // attributes and an earlier bar is gone.
        if (focus) VidXorAttr(pc, uint8_t(row_ + selected_), col_, 1, uint8_t(width_), kFocusBar);
    }

    // Until a key leaves the list: Enter, Esc, Tab, Shift-Tab, or a click on another zone.
    uint16_t Run(Machine& pc, uint16_t confirmKey) {
        const InputState& in = Input(pc);
        const int n = int(entries_.size());
        for (;;) {
            Draw(pc, true);
            VidGotoRC(pc, uint8_t(row_ + selected_), uint8_t(col_ + 1));
            InputWait(pc, true, false);
            uint16_t key = KeyUpper(in.key);
            if ((in.buttons & kButtonLeft) != 0) {
                // A click inside the list picks the entry and stays in the list. Outside it, a
                // zone key leaves at once, while a button's hot key goes on through the same tests
                // as a typed key. A click on nothing matches none of them.
                if (PointerIn(pc, row_, col_, Bottom(), Right())) {
                    selected_ = in.mouseRow - row_;
                    PointerWaitUp(pc);
                    continue;
                }
                key = BtnHit(pc);
                PointerWaitUp(pc);
                if (key >= kZoneKey) return Leave(pc, key);
            }
            if (key == kKeyUp || key == kKeyLeft) selected_ = WrapInt(0, int16_t(selected_ - 1), int16_t(n - 1));
            else if (key == kKeyDown || key == kKeyRight) selected_ = WrapInt(0, int16_t(selected_ + 1), int16_t(n - 1));
            else if (key == kKeyF1) HelpPopup(pc, kDialogHelp);
            else if (key == kKeyEsc || key == kKeyEnter || key == kKeyTab || key == kKeyShiftTab) return Leave(pc, key);
            else if (key != 0 && key == confirmKey) return Pressed(pc, key, kKeyEnter);
            else if (key == kCancelKey) return Pressed(pc, key, kKeyEsc);
        }
    }

private:
    // The list is drawn once more without the focus bar, so the bar does not stay behind when the
    // focus goes elsewhere.
    uint16_t Leave(Machine& pc, uint16_t key) const {
        Draw(pc, false);
        return key;
    }
    // The button is shown pressed under its own hot key, but the caller gets plain Enter or Esc.
    uint16_t Pressed(Machine& pc, uint16_t hotKey, uint16_t key) const {
        BtnPressKey(pc, hotKey);
        return Leave(pc, key);
    }

    uint8_t row_, col_;
    std::vector<std::string_view> entries_;
    int selected_;
    uint8_t fill_, text_;
    int width_ = 0;
};

// The row a print dialog is centred on in the main window.
uint8_t CentredRow(Machine& pc, int less) { return uint8_t((Video(pc).rows - 5 - less) / 2); }
uint8_t CentredCol(Machine& pc, int width) { return uint8_t((Video(pc).columns - width) / 2); }

}  // namespace

TextList DialogHelpText() { return kDialogHelp; }

uint16_t PrintDestDialog(Machine& pc, uint8_t row, uint8_t col, uint8_t fillAttr, uint8_t textAttr,
                         std::string_view title) {
    constexpr uint8_t kWidth = 43, kHeight = 7;
    // On a 25-row screen this gives (25 - 5 - 4) / 2 = row 8.
    if (row == 0) row = CentredRow(pc, 4);
    if (col == 0) col = CentredCol(pc, kWidth);
    // One row and one column more than the box are saved, to take in its shadow.
    const ScreenSave under(pc, row, col, kHeight + 1, kWidth + 1);
    VidShadowBox(pc, row, col, kHeight, kWidth, fillAttr, fillAttr, kSingleFrame, 1);
    VidWriteCentred(pc, row, col, uint8_t(col + 34), fillAttr, TitleText(title));
    VidWriteStr(pc, uint8_t(row + 2), uint8_t(col + 4), fillAttr, "Print memo to:");
    const uint16_t confirm = ConfirmKey(pc, title);
    const uint8_t confirmIndex = title.empty() ? uint8_t(BtnOk) : uint8_t(title[0]);
    Buttons(pc).zoneCount = 0;
    PlaceDialogButtons(pc, {{confirmIndex, uint8_t(row + 5), uint8_t(col + 5)}, {BtnCancel, uint8_t(row + 5), uint8_t(col + 26)}});
    HintBarDraw(pc, Hints(pc).fileDialog);
    // The comparison gives the list index: 1 for the disk file, and 0, the printer, for any other
    // stored value.
    RadioList list(uint8_t(row + 2), uint8_t(col + 20), {"Printer", "Disk File"}, Document(pc).settings.destination == 1,
                   fillAttr, textAttr);
    // Tab and Shift-Tab also end Run. With a single field there is nowhere to go, so the list is
    // run again and keeps its selection.
    uint16_t key = 0;
    while (key != kKeyEnter && key != kKeyEsc) key = list.Run(pc, confirm);
    if (key == kKeyEnter) Document(pc).settings.destination = int16_t(list.Selected());
    return key;
}

std::string InchText(double inches) {
    char text[32];
    std::snprintf(text, sizeof text, "%.4f", inches);
    std::string s = text;
    while (!s.empty() && s.back() == '0') s.pop_back();
    // Trailing zeros go, but one digit stays after the point: 0.5000 becomes "0.5" and 1.0000
    // becomes "1.0".
    if (!s.empty() && s.back() == '.') s.push_back('0');
    return s;
}

double InchValue(std::string_view text) {
    // Only the text before the first blank counts, since the field is filled out with blanks. An
    // empty field gives 0.
    const std::string s = StrStrip(text.substr(0, text.find(' ')), ',');
    double value = 0, scale = 0;
    for (const char c : s) {
        // A scale of 0 means that no point has been seen yet. "1.25" runs through 1, 1.2 and 1.25
        // as the scale goes from 0.1 to 0.01. A second point is ignored, and so is a minus sign,
        // so the value is never negative.
        if (c == '.') {
            if (scale == 0) scale = 0.1;
            continue;
        }
        if (c < '0' || c > '9') continue;
        if (scale == 0) {
            value = value * 10 + (c - '0');
        } else {
            value += (c - '0') * scale;
            scale /= 10;
        }
    }
    return value;
}

namespace {

// Sections 0 and 1 are the two radio lists, and 2 to 5 are the margins in the order of kMargins.
// Focus numbers and zone numbers both follow this order.
constexpr int kSections = 6;
// The order must match the entries of the type list and the indexes from TypeIndex, because Accept
// looks the pitch up by the selected entry.
constexpr int kPitch[] = {10, 12, 17};
constexpr int kSpacing[] = {6, 8};

struct MarginPlace {
    std::string_view label;
    uint8_t dRow, dCol;
};
// The order is that of inches_, and TakeMargin relies on the first two being top and bottom.
constexpr MarginPlace kMargins[] = {{"Top:", 10, 4}, {"Bottom:", 10, 33}, {"Left:", 11, 4}, {"Right:", 11, 33}};

class PrinterInfo {
public:
    // TypeIndex reads pc_ while type_ is still being built, so pc_ has to be declared before the
    // lists. The dialog edits copies, and the settings change only in Accept.
    PrinterInfo(Machine& pc, uint8_t row, uint8_t col, uint8_t fill, uint8_t text, uint8_t field, uint16_t confirm)
        : pc_(pc), row_(row), col_(col), fill_(fill), text_(text), field_(field), confirm_(confirm),
          type_(uint8_t(row + 3), uint8_t(col + 6), {"Pica (10 cpi)", "Elite (12 cpi)", "Compressed (17 cpi)"},
                TypeIndex(), fill, text),
          spacing_(uint8_t(row + 3), uint8_t(col + 33), {"6 lines per inch", "8 lines per inch"},
                   Document(pc).settings.lpi != 6, fill, text) {
        const PrinterSettings& s = Document(pc).settings;
        // Margins are stored in lines and characters but edited in inches: 3 lines at 6 to the
        // inch show as 0.5. Neither lpi nor cpi may be zero.
        inches_ = {double(s.topMargin) / s.lpi, double(s.bottomMargin) / s.lpi, double(s.leftMargin) / s.cpi,
                   double(s.rightMargin) / s.cpi};
    }

    void DrawFrame() {
        VidWriteStr(pc_, uint8_t(row_ + 9), uint8_t(col_ + 4), fill_, "Margins (in inches):");
        ButtonUnit& u = Buttons(pc_);
        u.zoneCount = 0;
        // The zones must be added in section order, since the dialog turns a zone key into a focus
        // by subtracting kZoneKey. Each starts on the heading's row, so a click on the heading
        // also reaches its list.
        AddZone(pc_, uint8_t(row_ + 2), uint8_t(col_ + 4), type_.Bottom(), uint8_t(col_ + 28));
        AddZone(pc_, uint8_t(row_ + 2), uint8_t(col_ + 31), spacing_.Bottom(), uint8_t(col_ + 56));
        for (const MarginPlace& m : kMargins) {
            AddZone(pc_, uint8_t(row_ + m.dRow), uint8_t(col_ + m.dCol), uint8_t(row_ + m.dRow), uint8_t(col_ + m.dCol + 15));
        }
        type_.Draw(pc_, false);
        spacing_.Draw(pc_, false);
    }

    void DrawLabels(int focus) {
        VidWriteStr(pc_, uint8_t(row_ + 2), uint8_t(col_ + 4), focus == 0 ? text_ : fill_, "Type:");
        VidWriteStr(pc_, uint8_t(row_ + 2), uint8_t(col_ + 31), focus == 1 ? text_ : fill_, "Vertical Resolution:");
        // All four values are written again on each round, which shows a margin as it was clamped
        // and takes the brighter editing attribute off the field just left.
        for (int i = 0; i < 4; ++i) {
            const MarginPlace& m = kMargins[i];
            VidWriteStr(pc_, uint8_t(row_ + m.dRow), uint8_t(col_ + m.dCol), focus == i + 2 ? text_ : fill_, m.label);
            VidWriteStr(pc_, uint8_t(row_ + m.dRow), uint8_t(col_ + m.dCol + 8), field_,
                        FieldApplyMask(InchText(inches_[size_t(i)]), kMarginMask));
        }
    }

    // The key that ended the section with the focus; 0 when the focus stays where it is.
    uint16_t RunSection(int focus) {
        if (focus == 0) return type_.Run(pc_, confirm_);
        if (focus == 1) return spacing_.Run(pc_, confirm_);
        const int i = focus - 2;
        const MarginPlace& m = kMargins[i];
        FieldSetButtonKeys(pc_, confirm_, kCancelKey);
        std::string value = InchText(inches_[size_t(i)]);
        uint16_t key = FieldEditNumber(pc_, uint8_t(row_ + m.dRow), uint8_t(col_ + m.dCol + 8), uint8_t(field_ | 0x08), value,
                                       kMarginMask, focus);
        // TakeMargin runs whatever key ended the edit. When it refuses the value, Enter, Tab and
        // the confirm key are dropped and the focus stays; other keys go through, with the margin
        // already set back to 0.5. After Esc the value does not matter, because Accept is not
        // called.
        if (!TakeMargin(i, InchValue(value)) && (key == kKeyEnter || key == kKeyTab || key == confirm_)) return 0;
        // A typed hot key shows its button pressed; a click on the button has shown it already.
        const uint16_t typed = KeyUpper(Input(pc_).key);
        if (typed == key && (key == confirm_ || key == kCancelKey)) BtnPressKey(pc_, key);
        return key;
    }

    void Accept() {
        PrinterSettings& s = Document(pc_).settings;
        // The new spacing and pitch must be set before the margins, which are rounded with them. A
        // left margin of 0.5 inch is 5 characters at 10 cpi but 6 at 12, and 8.5 at 17 rounds up
        // to 9.
        s.lpi = int16_t(kSpacing[spacing_.Selected()]);
        s.cpi = int16_t(kPitch[type_.Selected()]);
        s.topMargin = int16_t(std::lround(inches_[0] * s.lpi));
        s.bottomMargin = int16_t(std::lround(inches_[1] * s.lpi));
        s.leftMargin = int16_t(std::lround(inches_[2] * s.cpi));
        s.rightMargin = int16_t(std::lround(inches_[3] * s.cpi));
        MemoDeriveSettings(s);
    }

private:
    int TypeIndex() const {
        const int16_t cpi = Document(pc_).settings.cpi;
        // A pitch other than 10 or 12 shows as the compressed entry, and Accept then stores 17.
        return cpi == 10 ? 0 : cpi == 12 ? 1 : 2;
    }

    // A margin held in its range; false when top and bottom leave no page, and the margin just
    // edited is half an inch again.
    bool TakeMargin(int i, double v) {
        if (i >= 2) {
            inches_[size_t(i)] = ClampReal(0.0, v, 2.0);
            return true;
        }
        inches_[size_t(i)] = ClampReal(0.0, v, 5.5);
        // The space left is rounded to whole inches, so at least half an inch must remain of the
        // 11. Margins of 5.5 and 5.0 pass, while 5.5 and 5.5 leave nothing and are refused.
        if (std::lround(11.0 - inches_[0] - inches_[1]) > 0) return true;
        inches_[size_t(i)] = 0.5;
        SndErrorBeep(pc_);
        SndErrorBeep(pc_);
        return false;
    }

    Machine& pc_;
    uint8_t row_, col_, fill_, text_, field_;
    uint16_t confirm_;
    RadioList type_, spacing_;
    std::array<double, 4> inches_{};
};

}  // namespace

uint16_t PrinterInfoDialog(Machine& pc, uint8_t row, uint8_t col, uint8_t fillAttr, uint8_t textAttr, uint8_t fieldAttr,
                           std::string_view title) {
    constexpr uint8_t kWidth = 59, kHeight = 15;
    if (row == 0) row = CentredRow(pc, 12);
    if (col == 0) col = CentredCol(pc, kWidth);
    const ScreenSave under(pc, row, col, kHeight + 1, kWidth + 1);
    VidShadowBox(pc, row, col, kHeight, kWidth, fillAttr, fillAttr, kSingleFrame, 1);
    VidWriteCentred(pc, row, col, uint8_t(col + kWidth - 1), fillAttr, TitleText(title));
    VidWriteStr(pc, uint8_t(row + 7), col, fillAttr, "\xC3" + std::string(kWidth - 2, '\xC4') + "\xB4");
    const uint16_t confirm = ConfirmKey(pc, title);
    const uint8_t confirmIndex = title.empty() ? uint8_t(BtnOk) : uint8_t(title[0]);
    PlaceDialogButtons(pc, {{confirmIndex, uint8_t(row + 12), uint8_t(col + 12)}, {BtnCancel, uint8_t(row + 12), uint8_t(col + 34)}});
    HintBarDraw(pc, Hints(pc).fileDialog);
    PrinterInfo dialog(pc, row, col, fillAttr, textAttr, fieldAttr, confirm);
    dialog.DrawFrame();
    int focus = 0;
    for (;;) {
        dialog.DrawLabels(focus);
        const uint16_t key = dialog.RunSection(focus);
        // The radio lists have already turned the hot key into Enter, but a margin field returns
        // it as it is, so both are tested. A key of 0 matches nothing below and runs the same
        // section again.
        if (key == kKeyEnter || (key != 0 && key == confirm)) {
            dialog.Accept();
            return kKeyEnter;
        }
        if (key == kKeyEsc || key == kCancelKey) return kKeyEsc;
        // Adding kSections - 1 steps back without going negative: from section 0 it gives 5.
        if (key == kKeyTab || key == kKeyDown || key == kKeyPgDn) focus = (focus + 1) % kSections;
        else if (key == kKeyShiftTab || key == kKeyUp || key == kKeyPgUp) focus = (focus + kSections - 1) % kSections;
        else if (key >= kZoneKey && key < kZoneKey + kSections) focus = key - kZoneKey;
    }
}

}  // namespace memo
