// textkit/fields.cpp: the field unit: the masked number field and the scrolling text field.
#include "textkit/fields.h"

#include <algorithm>

#include "textkit/buttons.h"
#include "textkit/desktop.h"
#include "textkit/input.h"
#include "textkit/timer.h"
#include "textkit/video.h"
#include "textkit/viewers.h"

namespace textkit {

namespace {

using machine::Machine;

// Runs two one-line editors, each as a loop: ReadInput waits for a key or click and sorts it into
// an end, a click in the field's own zone or a key to edit. The field object applies the edit,
// redraws itself and answers false for a key it does not take, which the loop turns into a beep.
// Text and cursor live in that object, and the caller's string changes only after the loop. Insert
// mode, exit keys and help texts sit in FieldUnit, so they carry over to the next field.
constexpr size_t kMaxValue = 255;
constexpr uint8_t kWindowFill = 0xF9;

// What one pass of a field's loop made of the input: the key that ends the field, a click in its
// own zone, or a key to edit.
struct Pass {
    bool ends = false;
    bool ownZone = false;
    uint16_t key = 0;
};

// BtnHit's answer is read in ranges: 0 is a miss, codes from kZoneKey up are click zones, and
// anything between is a button's key, which ends the field. A miss falls through with the key of
// the wait. Exit keys are tested before the field sees the key, so a character in that list cannot
// be typed.
Pass ReadInput(Machine& pc, int zone, bool pressButtons, bool upperFirst) {
    const InputState& in = Input(pc);
    InputWait(pc, true, false);
    Pass p;
    p.key = upperFirst ? KeyUpper(in.key) : in.key;
    if ((in.buttons & kButtonLeft) != 0) {
        const uint16_t hit = BtnHit(pc);
        if (pressButtons && hit != 0 && hit < kZoneKey) {
            BtnPressKey(pc, hit);
            PointerWaitUp(pc);
        }
        if (hit >= kZoneKey) {
            p.ownZone = zone >= 0 && hit == kZoneKey + zone;
            p.ends = !p.ownZone;
            p.key = hit;
            return p;
        }
        if (hit != 0) {
            p.ends = true;
            p.key = hit;
            return p;
        }
    }
    const FieldUnit& f = Fields(pc);
    p.ends = KeyInList(p.key, f.exitKeys) != 0;
    return p;
}

// The cursor shape at the start comes back however the field ends.
class CursorKeeper {
public:
    explicit CursorKeeper(Machine& pc) : pc_(pc), shape_(VidGetCursorShape(pc)) {}
    ~CursorKeeper() { VidSetCursorShape(pc_, uint8_t(shape_ >> 8), uint8_t(shape_)); }
    CursorKeeper(const CursorKeeper&) = delete;
    CursorKeeper& operator=(const CursorKeeper&) = delete;

private:
    Machine& pc_;
    uint16_t shape_;
};

// The answer is always true, because the number field's Edit passes it on as "key taken".
bool ToggleInsert(Machine& pc) {
    FieldUnit& f = Fields(pc);
    f.insertMode = !f.insertMode;
    LineCursorShape(pc, f.insertMode);
    return true;
}

// ---- the number field ----

class NumberField {
public:
    NumberField(Machine& pc, uint8_t row, uint8_t col, uint8_t attr, std::string value, std::string_view mask)
        : pc_(pc), row_(row), col_(col), attr_(attr), value_(std::move(value)), mask_(mask) {}

    const std::string& Value() const { return value_; }
    void Draw() { VidWriteStr(pc_, row_, col_, attr_, FieldApplyMask(value_, mask_)); }
    void PlaceCursor() { VidGotoRC(pc_, row_, uint8_t(col_ - 1 + maskPos_)); }

    // False for a key the field does not take.
    bool Edit(uint16_t key) {
        const uint8_t c = uint8_t(key);
        if (c >= 0x20 && c <= 0x7F) return Type(char(c));
        switch (key) {
        case 0x0E08: return Backspace();
        // At either edge the arrow keys do nothing but still count as taken, so no beep sounds.
        case 0x4B00: if (maskPos_ > 1) Previous(); return true;
        case 0x4D00: if (maskPos_ < int(mask_.size())) Next(); return true;
        case 0x4700: maskPos_ = valueIdx_ = 1; return true;
        case 0x4F00: return End();
        case 0x5300: return Delete();
        case 0x5200: return ToggleInsert(pc_);
        case 0x3B00: HelpPopup(pc_, Fields(pc_).textEntryHelp); return true;
        case 0x7300: WordLeft(); return true;
        case 0x7400: WordRight(); return true;
        default: return false;
        }
    }

private:
    // Positions outside the mask are not fixed, which stops the loop in Next one place past the
    // end.
    bool FixedAt(int pos) const { return pos >= 1 && pos <= int(mask_.size()) && mask_[size_t(pos - 1)] != ' '; }
    void Next() {
        ++maskPos_, ++valueIdx_;
        while (FixedAt(maskPos_)) ++maskPos_;
    }
    void Previous() {
        --maskPos_, --valueIdx_;
        while (maskPos_ > 0 && FixedAt(maskPos_)) --maskPos_;
    }
    bool Type(char c) {
        if (kNumberCharacters.find(c) == std::string_view::npos || maskPos_ < 1 || maskPos_ > int(mask_.size()))
            return false;
        const size_t at = size_t(std::max(valueIdx_, 1) - 1);
        // When the cursor has moved past the value, the gap is filled with blanks: "1" with
        // valueIdx_ at 4 grows to three characters before the new one lands in the fourth place.
        if (value_.size() < size_t(maskPos_) && value_.size() < at) value_.resize(at, ' ');
        // Overwriting is an erase followed by the insert below: 5 typed at place 2 of "123" gives
        // "13", then "153". It has to precede the length test, or a value of 255 characters could
        // not be overwritten either.
        if (!Fields(pc_).insertMode && at < value_.size()) value_.erase(at, 1);
        if (value_.size() >= kMaxValue) return false;
        value_.insert(std::min(at, value_.size()), 1, c);
        Draw();
        Next();
        return true;
    }
    bool Backspace() {
        if (value_.empty() || maskPos_ == 1) return true;
        // Steps back first, so that valueIdx_ names the character to take out.
        Previous();
        if (valueIdx_ >= 1 && size_t(valueIdx_) <= value_.size()) value_.erase(size_t(valueIdx_ - 1), 1);
        Draw();
        return true;
    }
    bool End() {
        valueIdx_ = int(value_.size()) + 1;
        int fixed = 0;
        for (int p = 1; p <= int(value_.size()); ++p) fixed += FixedAt(p) ? 1 : 0;
        maskPos_ = valueIdx_ + fixed;
        return true;
    }
    bool Delete() {
        if (int(value_.size()) >= maskPos_ && valueIdx_ >= 1 && size_t(valueIdx_) <= value_.size()) {
            value_.erase(size_t(valueIdx_ - 1), 1);
            Draw();
        }
        return true;
    }
    // The cursor's column over the value's words; the insertion point stays.
    char ValueAt(int p) const { return p >= 1 && p <= int(value_.size()) ? value_[size_t(p - 1)] : ' '; }
    void WordLeft() {
        while (maskPos_ > 1 && ValueAt(maskPos_ - 1) == ' ') --maskPos_;
        while (maskPos_ > 1 && ValueAt(maskPos_ - 1) != ' ') --maskPos_;
    }
    void WordRight() {
        while (maskPos_ <= int(value_.size()) && ValueAt(maskPos_) != ' ') ++maskPos_;
        while (maskPos_ <= int(value_.size()) && ValueAt(maskPos_) == ' ') ++maskPos_;
    }

    Machine& pc_;
    uint8_t row_, col_, attr_;
    std::string value_;
    std::string mask_;
    // Both count from 1: maskPos_ over the cells of the mask, fixed ones included, valueIdx_ over
    // the characters of value_. With mask "  /  " and "12" typed they stand at 4 and 3, because
    // Next has stepped over the slash.
    int maskPos_ = 1, valueIdx_ = 1;
};

// ---- the text field ----

class TextField {
public:
    TextField(Machine& pc, std::string text, uint8_t row, uint8_t base, uint8_t attr, bool upcase, uint8_t maxLen,
              uint8_t width)
        : pc_(pc), text_(std::move(text)), row_(row), base_(base), attr_(attr), upcase_(upcase), maxLen_(maxLen),
          width_(std::max<uint8_t>(width, 1)) {
        if (int(text_.size()) > maxLen_) text_.resize(size_t(maxLen_));
    }

    const std::string& Text() const { return text_; }
    void Draw() {
        // substr would throw for a start beyond the end, so a window that has moved past the text
        // shows only fill characters. The padding also wipes the cell a deletion leaves behind.
        const std::string shown = first_ <= int(text_.size()) ? text_.substr(size_t(first_ - 1)) : std::string();
        VidWriteStr(pc_, row_, uint8_t(base_ + 1), attr_, StrPadRight(shown, char(kWindowFill), width_));
    }
    void PlaceCursor() { VidGotoRC(pc_, row_, uint8_t(base_ + cursorCol_)); }

    // The cursor walks step by step so that index_ moves with it, and as c lies inside the window,
    // neither loop scrolls. A click beyond the text is allowed up to maxLen_; Type fills the gap
    // with blanks.
    void ClickAt(int mouseCol) {
        const int c = mouseCol - base_;
        if (c < 1 || c > width_) return;
        while (cursorCol_ < c && index_ < maxLen_) Next();
        while (cursorCol_ > c && index_ > 1) Previous();
        Draw();
    }

    bool Edit(uint16_t key) {
        const uint8_t c = uint8_t(key);
        if (c >= 0x20 && c <= 0xFE) return Type(char(c));
        switch (key) {
        case 0x0E08: return Backspace();
        case 0x4700: index_ = first_ = cursorCol_ = 1; break;
        case 0x4B00: if (index_ > 1) Previous(); break;
        case 0x4D00: if (index_ < maxLen_) Next(); break;
        case 0x4F00: End(); break;
        case 0x5300: if (int(text_.size()) >= index_) text_.erase(size_t(index_ - 1), 1); break;
        case 0x7300: WordLeft(); break;
        case 0x7400: WordRight(); break;
        case 0x5200: ToggleInsert(pc_); break;
        case 0x3B00: HelpPopup(pc_, Fields(pc_).loadSaveHelp); break;
        default: return false;
        }
        Draw();
        return true;
    }

private:
    char At(int i) const { return i >= 1 && i <= int(text_.size()) ? text_[size_t(i - 1)] : ' '; }
    void Next() {
        if (index_ >= maxLen_) return;
        ++index_;
        if (cursorCol_ < width_) ++cursorCol_;
        else ++first_;
    }
    // There is no lower bound here: callers make sure that index_ is above 1.
    void Previous() {
        --index_;
        if (cursorCol_ > 1) --cursorCol_;
        else --first_;
    }
    bool Type(char c) {
        if (upcase_ && c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
        if (index_ > maxLen_) return false;
        const size_t at = size_t(index_ - 1);
        if (int(text_.size()) < maxLen_) {
            if (text_.size() < at) text_.resize(at, ' ');
            if (!Fields(pc_).insertMode && at < text_.size()) text_.erase(at, 1);
            text_.insert(at, 1, c);
        } else if (Fields(pc_).insertMode) {
            // A full text refuses an insertion. Overwriting still works, and at the last place
            // Next stays put, so further keys replace that same character.
            return false;
        } else {
            text_[at] = c;
        }
        Next();
        Draw();
        return true;
    }
    bool Backspace() {
        if (text_.empty() || index_ == 1) return true;
        // In the blank stretch beyond the text there is nothing to erase, so the cursor only
        // moves.
        if (size_t(index_ - 1) <= text_.size()) text_.erase(size_t(index_ - 2), 1);
        Previous();
        Draw();
        return true;
    }
    void End() {
        const int length = int(text_.size());
        // The cursor goes behind the last character, or onto it when the text is full. For 14
        // characters of at most 20 in a window of 10, index_ is 15, cursorCol_ 10 and first_ 15 -
        // 10 + 1 = 6.
        index_ = length + (length < maxLen_ ? 1 : 0);
        if (index_ > width_) {
            cursorCol_ = width_;
            first_ = index_ - width_ + (index_ >= length ? 1 : 0);
        } else {
            cursorCol_ = std::max(index_, 1);
            first_ = 1;   // the window starts where the cursor's column says it does
        }
        index_ = std::max(index_, 1);
    }
    void WordLeft() {
        while (index_ > 1 && At(index_ - 1) == ' ') Previous();
        while (index_ > 1 && At(index_ - 1) != ' ') Previous();
    }
    // From place 1 of "ab cd" the first loop stops at the blank in 3, the second at the "c" in 4.
    void WordRight() {
        const int length = int(text_.size());
        while (index_ <= length && index_ < maxLen_ && At(index_) != ' ') Next();
        while (index_ <= length && index_ < maxLen_ && At(index_) == ' ') Next();
    }

    Machine& pc_;
    std::string text_;
    uint8_t row_, base_, attr_;
    bool upcase_;
    int maxLen_, width_;
    // index_ is the place in the text, first_ the first place shown and cursorCol_ the column
    // inside the window, all from 1. Every move keeps index_ == first_ + cursorCol_ - 1.
    int first_ = 1, index_ = 1, cursorCol_ = 1;
};

}  // namespace

FieldUnit& Fields(Machine& pc) { return pc.State<FieldUnit>(); }

// Element 0 holds the count, so places 9 and 10 are the last two keys. They stay in force for
// later fields until they are stored again.
void FieldSetButtonKeys(Machine& pc, uint16_t first, uint16_t second) {
    Fields(pc).exitKeys[9] = first;
    Fields(pc).exitKeys[10] = second;
}

void FieldSetHelpTexts(Machine& pc, TextList textEntryHelp, TextList loadSaveHelp) {
    Fields(pc).textEntryHelp = textEntryHelp;
    Fields(pc).loadSaveHelp = loadSaveHelp;
}

void FieldInit(Machine& pc) { Fields(pc).insertMode = false; }

void SndErrorBeep(Machine& pc) {
    SndTone(pc, 800);
    TimerDelay(pc, 170);
    SndOff(pc);
}

// Fixed characters use up nothing of value: "123" in "  /  " gives "12/3 ". Characters beyond the
// last blank are dropped from the result, and blanks left over stay blank.
std::string FieldApplyMask(std::string_view value, std::string_view mask) {
    std::string out(mask.substr(0, std::min<size_t>(mask.size(), 255)));
    size_t next = 0;
    for (char& c : out) {
        if (c != ' ') continue;
        if (next >= value.size()) break;
        c = value[next++];
    }
    return out;
}

uint16_t FieldEditNumber(Machine& pc, uint8_t row, uint8_t col, uint8_t attr, std::string& value,
                         std::string_view mask, int zone) {
    const CursorKeeper cursor(pc);
    NumberField field(pc, row, col, attr, value, mask);
    LineCursorShape(pc, Fields(pc).insertMode);
    field.Draw();
    field.PlaceCursor();
    uint16_t key = 0;
    for (;;) {
        // Upper case comes first here, so an exit key stored with a capital letter also answers to
        // the small one.
        const Pass p = ReadInput(pc, zone, true, true);
        if (p.ends) {
            key = p.key;
            break;
        }
        if (!p.ownZone && !field.Edit(p.key)) SndErrorBeep(pc);
        field.PlaceCursor();
    }
    value = field.Value();
    return key;
}

uint16_t FieldEditText(Machine& pc, std::string_view label, std::string& text, uint8_t row, uint8_t col,
                       uint8_t attr, bool upcase, uint8_t maxLen, uint8_t width, int zone) {
    const CursorKeeper cursor(pc);
    VidWriteKeep(pc, row, col, label);
    PointerSetShape(pc, PointerInvert);
    LineCursorShape(pc, Fields(pc).insertMode);
    // The base is the label's last column: a label of 6 characters at column 5 gives 10, and the
    // window starts at 11.
    TextField field(pc, text, row, uint8_t(col + label.size() - 1), attr, upcase, maxLen, width);
    field.Draw();
    field.PlaceCursor();
    uint16_t key = 0;
    for (;;) {
        // Letters stay as typed, since the field's upcase flag settles their case.
        const Pass p = ReadInput(pc, zone, false, false);
        if (p.ends) {
            key = p.key;
            break;
        }
        if (p.ownZone) field.ClickAt(Input(pc).mouseCol);
        else if (!field.Edit(p.key)) SndErrorBeep(pc);
        field.PlaceCursor();
    }
    if (key != 0x011B) text = field.Text();
    return key;
}

}  // namespace textkit
