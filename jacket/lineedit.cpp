// jacket/lineedit.cpp: the one-line editor: typing in insert or overwrite mode, upper-cased, with
// the PATH and MASK filters, the cursor keys, deleting, and the keys that end the edit.
#include "jacket/lineedit.h"

#include <algorithm>

#include "jacket/keys.h"
#include "jacket/shell.h"
#include "textkit/timer.h"
#include "textkit/video.h"

namespace jacket {

using machine::Machine;

namespace {

// Edits a single field on the screen until one of the caller's exit keys ends it. LineEditRun
// reads each key and sends printable characters to LineEditInsert and the rest to LineEditKey;
// both work on a copy of the text, which replaces the caller's unless Esc was pressed. The cursor
// position, insert mode and filters are shared state, while the rest of the edit lives in Field.
// The position stays between 0 and the length of the text.
constexpr uint8_t kMonoEdit = 0x0F, kMonoDone = 0x07;

// What one edit works on.
struct Field {
    uint8_t row, col, maxLength;
    bool numericOnly;
    const ExitKeys& exitKeys;
    uint8_t editColour;
    std::string work;
    uint8_t exitKey = 0;
    bool changed = false;
};

bool Refused(uint8_t c, std::initializer_list<uint8_t> singles, std::initializer_list<std::pair<uint8_t, uint8_t>> ranges) {
    if (std::find(singles.begin(), singles.end(), c) != singles.end()) return true;
    return std::any_of(ranges.begin(), ranges.end(), [c](auto r) { return c >= r.first && c <= r.second; });
}

// The path filter lets a colon and a backslash through but refuses the wildcards * and ?, and the
// mask filter does the opposite. With both on, a character must pass both.
bool Filtered(Machine& pc, uint8_t c) {
    const LineEditState& st = LineEdit(pc);
    if (st.pathFilter && Refused(c, {0x20, 0x22, 0x24, 0x27, 0x2A, 0x2B, 0x2F, 0x5D, 0x5E, 0x60, 0x7B, 0x7C}, {{0x3B, 0x3F}})) {
        return true;
    }
    return st.maskFilter &&
           Refused(c, {0x20, 0x22, 0x24, 0x27, 0x2B, 0x2F, 0x60, 0x7B, 0x7C}, {{0x3A, 0x3E}, {0x5C, 0x5E}});
}

bool IsExit(const Field& f, uint8_t scan) {
    return std::find(f.exitKeys.begin(), f.exitKeys.end(), scan) != f.exitKeys.end();
}

void Beep(Machine& pc) { textkit::SndTwoTone(pc); }

void PlaceCursor(Machine& pc, const Field& f) {
    textkit::VidGotoRC(pc, f.row, uint8_t(f.col + LineEdit(pc).position));
}

// Fill characters first, then the text over them.
void DrawField(Machine& pc, const Field& f) {
    textkit::VidFillRect(pc, f.row, f.col, 1, f.maxLength, f.editColour, kLineEditFill);
    textkit::VidWriteKeep(pc, f.row, f.col, f.work);
    PlaceCursor(pc, f);
}

void LineEditInsert(Machine& pc, Field& f, uint8_t c) {
    LineEditState& st = LineEdit(pc);
    // A filtered character is dropped without a beep, and the field stays as it was.
    if (Filtered(pc, c)) return;
    if (c >= 'a' && c <= 'z') c = uint8_t(c - 0x20);
    f.changed = true;
    if (st.position >= f.maxLength) {
        Beep(pc);
        return;
    }
    // At the end of the text a character is appended in either mode; insert and overwrite differ
    // just inside the text.
    if (st.position >= f.work.size()) {
        f.work += char(c);
    } else if (st.insert) {
        f.work.insert(f.work.begin() + st.position, char(c));
        // Inserting into a full field drops its last character: with a maximum of 5, typing X at
        // position 1 of ABCDE gives AXBCD.
        if (f.work.size() > f.maxLength) f.work.resize(f.maxLength);
    } else {
        f.work[st.position] = char(c);
    }
    ++st.position;
    DrawField(pc, f);
}

// Left and Right at the end of the text leave the field when the caller lets them.
void MoveOrLeave(Machine& pc, Field& f, uint8_t scan, bool possible, int step) {
    LineEditState& st = LineEdit(pc);
    if (possible) {
        st.position = uint8_t(st.position + step);
        PlaceCursor(pc, f);
    } else if (IsExit(f, scan)) {
        f.exitKey = scan;
    } else {
        Beep(pc);
    }
}

void Delete(Machine& pc, Field& f, size_t at) {
    f.changed = true;
    // With the cursor at the end of the text there is nothing to erase, and the test keeps erase()
    // from being given a position past the end.
    if (at < f.work.size()) f.work.erase(at, 1);
    DrawField(pc, f);
}

void LineEditKey(Machine& pc, Field& f, uint8_t scan) {
    LineEditState& st = LineEdit(pc);
    const CursorState& cur = Cursor(pc);
    switch (scan) {
    case kScanLeft: return MoveOrLeave(pc, f, scan, st.position > 0, -1);
    case kScanRight: return MoveOrLeave(pc, f, scan, st.position < f.work.size(), 1);
    case kScanHome: st.position = 0; return PlaceCursor(pc, f);
    case kScanEnd: st.position = uint8_t(f.work.size()); return PlaceCursor(pc, f);
    case kScanBackspace:
        if (st.position == 0) return Beep(pc);
        // The position moves back first, so the character to the left is removed: in ABC at
        // position 2, B goes and the cursor stands at 1.
        --st.position;
        return Delete(pc, f, st.position);
    case kScanDel: return Delete(pc, f, st.position);
    case kScanIns:
        st.insert = !st.insert;
        // The block cursor shows insert mode, the normal one overwrite mode.
        return ShellCursorSet(pc, st.insert ? cur.block : cur.normal);
    case kScanCtrlEnd:
        f.work.clear();
        st.position = 0;
        // The text is already empty here, so Delete just records the change and redraws the field.
        return Delete(pc, f, 0);
    default:
        // Enter, Esc, Tab, Up and Down end up here, and end the edit if the caller listed them.
        // Home, End, Backspace, Del, Ins and Ctrl-End are handled above, so listing them as exit
        // keys has no effect.
        if (IsExit(f, scan)) f.exitKey = scan;
        else Beep(pc);
    }
}

}  // namespace

LineEditState& LineEdit(Machine& pc) { return pc.State<LineEditState>(); }

void LineEditRun(Machine& pc, uint8_t row, uint8_t col, std::string& text, uint8_t maxLength, bool numericOnly,
                 const ExitKeys& exitKeys, uint8_t& exitKey, bool& changed, uint8_t editColour, uint8_t doneColour) {
    LineEditState& st = LineEdit(pc);
    if (!Shell(pc).colour) editColour = kMonoEdit, doneColour = kMonoDone;
    // The limit is lowered before the text is cut to it, so the working copy starts within bounds.
    maxLength = std::min(maxLength, kLineEditMax);
    // Each edit begins in insert mode, and the mode in force before it is put back at the end.
    const bool remembered = st.insert;
    st.insert = true;
    Field f{row, col, maxLength, numericOnly, exitKeys, editColour, text.substr(0, maxLength)};
    st.position = uint8_t(f.work.size());
    DrawField(pc, f);
    ShellCursorSet(pc, st.insert ? Cursor(pc).block : Cursor(pc).normal);
    // Zero means that the edit goes on, so scan code 0 cannot serve as an exit key.
    while (f.exitKey == 0) {
        uint8_t ch = 0, scan = 0;
        KbdReadScan(pc, ch, scan);
        Keys(pc) = KeyState{ch, scan};
        // A comma and a full stop count as numeric, so a numeric field takes 1,234.5 but beeps at
        // a minus sign or a letter.
        const bool numeric = ch == ',' || ch == '.' || (ch >= '0' && ch <= '9');
        if (numeric || (ch >= 0x20 && ch <= 0x7E && !numericOnly)) LineEditInsert(pc, f, ch);
        else if (ch >= 0x20 && ch <= 0x7E) Beep(pc);
        else LineEditKey(pc, f, scan);
    }
    // After Esc the caller's text is untouched, and the redraw below shows it again in place of
    // the edited copy.
    if (f.exitKey != kScanEsc) text = f.work;
    textkit::VidFillRect(pc, row, col, 1, maxLength, doneColour, ' ');
    textkit::VidWriteKeep(pc, row, col, text.substr(0, maxLength));
    st.insert = remembered;
    // The shape may still be the insert block, so the normal cursor is set again for the screens
    // that follow.
    ShellCursorSet(pc, Cursor(pc).normal);
    exitKey = f.exitKey;
    changed = f.changed;
}

}  // namespace jacket
