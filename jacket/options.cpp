// jacket/options.cpp: the Print Options screen: the two heading fields, the jacket's size and
// style chosen from pick lists, the heading texts as they will print, and F5 to print.
#include "jacket/filelist.h"
#include "jacket/guide.h"
#include "jacket/jacket.h"
#include "jacket/keys.h"
#include "jacket/lineedit.h"
#include "jacket/shell.h"
#include "platform/runtime/dir.h"
#include "textkit/strings.h"
#include "textkit/video.h"

namespace jacket {

using machine::Machine;
using textkit::StrFromIntWidth;

namespace {

// Runs the Print Options dialog on the settings kept in JacketSettings. JacketOptionsDialog draws
// the fixed parts once, then shows the current values and handles one key per round until Esc. A
// pick list writes its choice straight into the settings, and RebuildField must then turn the
// field options into fieldText, which is what the screen shows. The first two item numbers also
// serve as indexes into fieldOption and fieldText.
constexpr uint8_t kItemField1 = 0, kItemField2 = 1, kItemSize = 2, kItemStyle = 3;
constexpr uint8_t kResultCol = 41;

uint8_t FieldRow(uint8_t field) { return field == 0 ? 10 : 13; }

// Where each item's pick list stands: the first name's row less one, its column and width.
struct PickPlace {
    // last is the highest value that can be picked, so a list has last + 1 names.
    uint8_t row, col, width, last;
};
PickPlace PickPlaceOf(uint8_t item) {
    switch (item) {
    case kItemField1: return {10, 14, 16, kOptBlankLine};
    case kItemField2: return {13, 14, 16, kOptBlankLine};
    case kItemSize: return {17, 18, 12, kSize525};
    default: return {17, 55, 20, kStyleFileNames};
    }
}

// Returns a reference into the settings, so assigning to it stores the choice.
uint8_t& ItemValue(Machine& pc, uint8_t item) {
    JacketSettings& s = Jacket(pc);
    if (item <= kItemField2) return s.fieldOption[item];
    return item == kItemSize ? s.size : s.style;
}

const std::string& ItemName(Machine& pc, uint8_t item, uint8_t value) {
    const JacketSettings& s = Jacket(pc);
    if (item <= kItemField2) return s.optionNames[value];
    // The & 1 keeps the index within the two names.
    return item == kItemSize ? s.sizeNames[value & 1] : s.styleNames[value & 1];
}

// fieldText is a stored copy that does not follow the settings by itself: call this after a change
// of option, size, user label or user date. Fields count from 0 here and from 1 in
// JacketFieldText.
void RebuildField(Machine& pc, uint8_t field) {
    JacketSettings& s = Jacket(pc);
    s.fieldText[field] = JacketFieldText(pc, s.fieldOption[field], uint8_t(field + 1));
}

// The user's label or date typed into the shown heading text; an edit without typing keeps the
// old text with its trailing blanks.
void EditUserText(Machine& pc, std::string& text, uint8_t row, uint8_t col, uint8_t maxLength) {
    const ShellPalette& pal = Palette(pc);
    const std::string kept = text;
    // Trimmed so that the trailing blanks do not count as text in the editor.
    text = textkit::StrTrimRight(kept, ' ');
    uint8_t key = 0;
    bool changed = false;
    // The ending key is not looked at here, as LineEditRun itself keeps the old text on Esc.
    LineEditRun(pc, row, col, text, maxLength, false, {kScanEsc, kScanEnter}, key, changed, pal.optEdit, pal.optResult);
    if (!changed) text = kept;
}

// Builds and shows the picked text first, so the user's part is edited in its place on the screen.
// The second rebuild at the end takes in what was typed; the dialog's next round displays it.
void AfterFieldPick(Machine& pc, uint8_t field) {
    JacketSettings& s = Jacket(pc);
    RebuildField(pc, field);
    JacketShowOptions(pc, field);
    CursorShape shape;
    ShellCursorGet(pc, shape);
    const uint8_t row = textkit::VidCursorRow(pc), col = textkit::VidCursorCol(pc);
    const uint8_t width = Geometry(pc).fieldWidth;
    if (s.fieldOption[field] == kOptUserLabel) {
        EditUserText(pc, s.userLabel[field], FieldRow(field), kResultCol, width);
    } else if (s.fieldOption[field] == kOptUserDate) {
        // at counts from 1, and "DATE : " is 7 long. If at is 5, the D stands in column 45 and the
        // date begins in column 41 + 5 + 6 = 52.
        const uint8_t at = textkit::StrPosFrom(1, "DATE : ", s.fieldText[field]);
        EditUserText(pc, s.userDate, FieldRow(field), uint8_t(kResultCol + at + 6), 10);
    }
    ShellCursorSet(pc, shape);
    textkit::VidGotoRC(pc, row, col);
    RebuildField(pc, field);
}

// More names selected than the jacket holds: print the first ones unless the answer is N.
bool PrintConfirmed(Machine& pc) {
    const uint8_t capacity = Geometry(pc).fileCapacity;
    // A selection that exactly fills the jacket needs no question.
    if (capacity >= List(pc).selectedCount) return true;
    const std::string ask = "Do you want to print the first " + StrFromIntWidth(capacity, 2) + " files?";
    ShellMessageBox(pc, {" You have selected more files than will fit on the jacket.", "", ask}, kMsgYesNo, kMessageColour);
    // The message box leaves the answer in the shared key state, already in upper case.
    return Keys(pc).ch != 'N';
}

// Reads the clock on every call and also stores the date in the settings. The text has 2 + 1 + 2 +
// 1 + 4 = 10 characters, the same length as the user's date field.
std::string DateText(Machine& pc) {
    JacketSettings& s = Jacket(pc);
    const rt::DosDate today = rt::GetDate(pc);
    s.year = today.year, s.month = today.month, s.day = today.day, s.dayOfWeek = today.weekday;
    return StrFromIntWidth(int16_t(s.month), 2) + "/" + StrFromIntWidth(int16_t(s.day), 2) + "/" +
           textkit::StrPadLeft(std::to_string(s.year), '0', 4);
}

// One key of the dialog; false on Esc.
bool OptionsKey(Machine& pc, uint8_t& item) {
    switch (KbdReadShared(pc)) {
    case kScanEsc: return false;
    case kScanF1: GuideView(pc, kGuidePrint); break;
    case kScanTab: case kScanDown: item = item == kItemStyle ? kItemField1 : uint8_t(item + 1); break;
    case kScanShiftTab: case kScanUp: item = item == kItemField1 ? kItemStyle : uint8_t(item - 1); break;
    case kScanEnter: case kScanRight:
        // Esc in the list gives false, and the fields are left as they were.
        if (!JacketPickList(pc, item)) break;
        // Runs even when the same option is picked again, which is how a user label or date
        // already typed can be edited once more.
        if (item <= kItemField2) AfterFieldPick(pc, item);
        // The field width comes from the jacket size, so both heading texts have to be built
        // again.
        if (item == kItemSize) RebuildField(pc, 0), RebuildField(pc, 1);
        break;
    case kScanF5:
        if (PrintConfirmed(pc)) JacketPrint(pc);
        break;
    default: break;
    }
    return true;
}

}  // namespace

// Builds one heading text for the current field width. It also changes state: both user labels are
// refitted whichever option is asked for, and the current-date option stores today's date. Options
// not listed give a blank line.
std::string JacketFieldText(Machine& pc, uint8_t option, uint8_t fieldNumber) {
    JacketSettings& s = Jacket(pc);
    const ListState& list = List(pc);
    const uint8_t width = Geometry(pc).fieldWidth;
    for (auto& label : s.userLabel) label = textkit::StrFitBlank(label, width);
    switch (option) {
    // Padding the label to 11, the longest a DOS volume label can be, keeps the heading in one
    // place however short the label is.
    case kOptVolumeLabel: return textkit::StrCentre("VOL LABEL : " + textkit::StrPadRight(list.diskLabel, ' ', 11), ' ', width);
    case kOptBytesFree: return textkit::StrCentre("BYTES FREE : " + textkit::StrFromLongWidth(list.bytesFree, 11), ' ', width);
    case kOptCurrentDate: return textkit::StrCentre("DATE : " + DateText(pc), ' ', width);
    case kOptUserLabel: return s.userLabel[(fieldNumber - 1) & 1];
    case kOptUserDate: return textkit::StrCentre("DATE : " + s.userDate, ' ', width);
    default: return std::string(width, ' ');
    }
}

// Draws only what stays the same during the dialog. It fills the inside with blanks, so it has to
// come before JacketShowOptions.
void JacketDrawOptions(Machine& pc) {
    const ShellPalette& pal = Palette(pc);
    textkit::VidBox(pc, 4, 1, 20, 80, 0x07, 0x07, textkit::kSingleFrame);
    textkit::VidFillRect(pc, 5, 2, 18, 78, pal.optDialog, ' ');
    for (const uint8_t row : {5, 19}) textkit::VidFillRect(pc, row, 3, 1, 76, pal.optHalfBlock, 0xDC);
    for (const uint8_t row : {6, 20}) textkit::VidFillAttr(pc, row, 3, 1, 76, pal.optHeading);
    textkit::VidFillAttr(pc, 8, 5, 1, 27, pal.optSubHeading);
    textkit::VidFillAttr(pc, 8, 41, 1, 36, pal.optSubHeading);
    textkit::VidFillAttr(pc, 15, 5, 1, 72, pal.optSubHeading);
    textkit::VidWriteKeep(pc, 6, 27, "P R I N T   O P T I O N S");
    textkit::VidWriteKeep(pc, 20, 27, "P R I N T     S T A T U S");
    textkit::VidWriteKeep(pc, 8, 10, "S E L E C T I O N");
    textkit::VidWriteKeep(pc, 8, 45, "R E S U L T I N G   T E X T");
    textkit::VidWriteKeep(pc, 15, 27, "J A C K E T   F O R M A T");
    textkit::VidWriteKeep(pc, 10, 5, "FIELD 1:");
    textkit::VidWriteKeep(pc, 13, 5, "FIELD 2:");
    textkit::VidWriteKeep(pc, 17, 5, "JACKET SIZE:");
    textkit::VidWriteKeep(pc, 17, 41, "JACKET STYLE:");
    textkit::VidWriteStr(pc, 22, 16, pal.optNotice, " Make sure your printer is ready before printing.  ");
    for (const uint8_t row : {10, 13}) textkit::VidFillRect(pc, row, 33, 1, 7, pal.optLeader, 0x07);
    // Each arrow stands just right of its value: columns 14 to 30 are followed by 31, and columns
    // 55 to 75 by 76.
    for (const auto& [row, col] : {std::pair{10, 31}, {13, 31}, {17, 31}, {17, 76}}) {
        textkit::VidPutChar(pc, uint8_t(row), uint8_t(col), pal.optArrow, 0x10);
    }
}

// Repaints all the values on each round, so the old current item loses its colour without being
// remembered. Colours are laid first because VidWriteKeep is given none and writes over them.
void JacketShowOptions(Machine& pc, uint8_t item) {
    const ShellPalette& pal = Palette(pc);
    const JacketSettings& s = Jacket(pc);
    const uint8_t width = Geometry(pc).fieldWidth;
    struct Blank {
        uint8_t row, col, width;
    };
    // In the order of the item numbers, since the current item indexes this table.
    constexpr Blank kBlanks[] = {{10, 14, 17}, {13, 14, 17}, {17, 18, 13}, {17, 55, 21}};
    for (const Blank& b : kBlanks) textkit::VidFillAttr(pc, b.row, b.col, 1, b.width, pal.optPickBlank);
    textkit::VidFillAttr(pc, 10, kResultCol, 1, width, pal.optResult);
    textkit::VidFillAttr(pc, 13, kResultCol, 1, width, pal.optResult);
    // Puts columns 68 to 76 of rows 10 to 13 back to plain dialog, so that nothing drawn there for
    // the other size remains.
    if (s.size == kSize525) textkit::VidFillRect(pc, 10, 68, 4, 9, pal.optDialog, ' ');
    const Blank& current = kBlanks[item & 3];
    textkit::VidFillAttr(pc, current.row, current.col, 1, current.width, pal.optCurrent);
    textkit::VidWriteKeep(pc, 10, 15, s.optionNames[s.fieldOption[0] % 6]);
    textkit::VidWriteKeep(pc, 13, 15, s.optionNames[s.fieldOption[1] % 6]);
    textkit::VidWriteKeep(pc, 17, 19, s.sizeNames[s.size & 1]);
    textkit::VidWriteKeep(pc, 17, 56, s.styleNames[s.style & 1]);
    textkit::VidWriteKeep(pc, 10, kResultCol, s.fieldText[0]);
    textkit::VidWriteKeep(pc, 13, kResultCol, s.fieldText[1]);
}

// Returns true only for Enter, which is also the only key that writes the setting; after Esc it is
// unchanged.
bool JacketPickList(Machine& pc, uint8_t item) {
    const ShellPalette& pal = Palette(pc);
    SavedRect screen;
    // Saved before the hint bar changes, so the restore brings back the dialog's hints along with
    // the cells under the list.
    screen.SaveScreen(pc);
    HintBar(pc, kHintPickList);
    const PickPlace p = PickPlaceOf(item);
    uint8_t& setting = ItemValue(pc, item);
    // A stored value beyond the list starts the highlight on the first name.
    uint8_t at = setting <= p.last ? setting : 0;
    // The frame adds two rows and two columns: two names make last 1 and the height 4.
    textkit::VidBox(pc, p.row, uint8_t(p.col - 1), uint8_t(p.last + 3), uint8_t(p.width + 2), pal.pickBox, pal.pickBox,
                    kDoubleFrame);
    for (uint8_t i = 0; i <= p.last; ++i) textkit::VidWriteStr(pc, uint8_t(p.row + 1 + i), p.col, pal.pickNames, ItemName(pc, item, i));
    bool taken = false;
    for (bool open = true; open;) {
        textkit::VidFillAttr(pc, uint8_t(p.row + 1 + at), p.col, 1, p.width, pal.pickHighlight);
        const uint8_t from = at;
        switch (KbdReadShared(pc)) {
        case kScanUp: case kScanShiftTab: at = at == 0 ? p.last : uint8_t(at - 1); break;
        case kScanDown: case kScanTab: at = at == p.last ? 0 : uint8_t(at + 1); break;
        case kScanEnter: setting = at, taken = true, open = false; break;
        case kScanEsc: open = false; break;
        case kScanF1: GuideView(pc, kGuidePickList); break;
        default: break;
        }
        // Only the name just left is recoloured; the top of the loop highlights the new one.
        if (at != from) textkit::VidFillAttr(pc, uint8_t(p.row + 1 + from), p.col, 1, p.width, pal.pickNames);
    }
    screen.RestoreScreen(pc);
    return taken;
}

void JacketOptionsDialog(Machine& pc) {
    JacketSettings& s = Jacket(pc);
    HintBar(pc, kHintPrintOptions);
    // The disk label, free bytes and date may have changed since the last visit, so both texts are
    // built anew.
    RebuildField(pc, 0);
    RebuildField(pc, 1);
    SavedRect screen;
    screen.SaveScreen(pc);
    // With no names to print, the dialog opens on blank lines. This replaces the stored style, not
    // just the one shown.
    if (List(pc).count == 0) s.style = kStyleBlankLines;
    uint8_t item = kItemField1;
    JacketDrawOptions(pc);
    do {
        JacketShowOptions(pc, item);
    } while (OptionsKey(pc, item));
    screen.RestoreScreen(pc);
}

}  // namespace jacket
