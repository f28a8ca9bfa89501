// recdb/input.cpp: the key reader and the four-line input editor.
#include "recdb/input.h"

#include <algorithm>

#include "platform/runtime/input.h"
#include "recdb/console.h"
#include "recdb/crit.h"
#include "recdb/settings.h"
#include "recdb/video.h"

namespace recdb {

namespace {

using machine::Machine;

// Keys are turned into edits of one working text laid out over several lines. InpEdit loops over
// placing the cursor, reading a key and passing it to TypeCharacter, ControlKey or ExtendedKey,
// until an ending key sets done. The cursor is held twice, as an offset in the text and as line
// and column, and the two must agree: edits change the offset and let Relayout find the line and
// column, while most moves change line and column and call InpSyncPos for the offset.
bool EndsInput(uint16_t key) {
    switch (key) {
    case kKeyEsc:
    case kKeyCtrlEnter:
    case kKeyEnter:
    case kKeyCtrlD:
    case kKeyPadEnter:
    case kKeyAltF7:
    case kKeyAltF8: return true;
    // F1 to F10 have consecutive scan codes. The low byte must be 0 because words with a character
    // byte fall within the same range.
    default: return key >= kKeyF1 && key <= kKeyF10 && (key & 0xFF) == 0;
    }
}

// The character at i, with the end of the text and what lies past it counting as no blank.
bool BlankAt(const InpState& s, size_t i) { return i < s.text.size() && s.text[i] == ' '; }

// Must follow each change of the text. Wrapping also derives line and column from pos, so pos has
// to be right beforehand.
void Relayout(Machine& pc) {
    InpState& s = Inp(pc);
    s.length = uint16_t(s.text.size());
    InpWrapLines(pc, s.maxLines, s.width);
    InpDraw(pc, uint8_t(Db(pc).inputColour));
}

void TypeCharacter(Machine& pc, char ch) {
    InpState& s = Inp(pc);
    const bool insert = Db(pc).insertMode != 0;
    // In insert mode a full text refuses further characters; in overwrite mode a character inside
    // it can still be replaced.
    if (s.pos >= s.maxLength || (insert && s.length >= s.maxLength)) {
        DbBeep(pc);
        return;
    }
    // The cursor may stand past the end, so the gap is filled with blanks: typing at position 5 of
    // "ab" adds three blanks and then the character.
    if (s.pos > s.text.size()) s.text.resize(s.pos, ' ');
    if (s.pos == s.text.size()) s.text.push_back(ch);
    else if (insert) s.text.insert(s.text.begin() + s.pos, ch);
    else s.text[s.pos] = ch;
    ++s.pos;
    Relayout(pc);
}

void ControlKey(Machine& pc, uint16_t key) {
    InpState& s = Inp(pc);
    if (EndsInput(key)) {
        s.done = 1;
    } else if (key == kKeyBackspace) {
        if (s.length == 0 || s.pos == 0) return;
        --s.pos;
        // Past the end of the text there is nothing to erase, so backspace just moves the cursor
        // back.
        if (s.pos < s.text.size()) s.text.erase(s.pos, 1);
        Relayout(pc);
    } else {
        DbBeep(pc);
    }
}

void VerticalMove(Machine& pc, int delta) {
    InpState& s = Inp(pc);
    const int target = int(s.line) + delta;
    if (target < 0 || target >= s.lineCount) return;
    s.line = uint16_t(target);
    // A shorter line pulls the column in to its length, and pos is then worked out again from the
    // new place.
    s.column = std::min(s.column, s.lineLength[s.line]);
    InpSyncPos(pc);
}

// Skips blanks first, then the word before them: in "ab cd" position 5 goes to 3, and from there
// to 0. InpLeft moves line and column but not pos, so both are stepped together.
void WordLeft(Machine& pc) {
    InpState& s = Inp(pc);
    while (s.pos > 0 && BlankAt(s, s.pos - 1)) {
        --s.pos;
        InpLeft(pc);
    }
    while (s.pos > 0 && !BlankAt(s, s.pos - 1)) {
        --s.pos;
        InpLeft(pc);
    }
}

void WordRight(Machine& pc) {
    InpState& s = Inp(pc);
    // The end of the text does not count as a blank, so without the bound this loop would not stop
    // there. From the last word the cursor ends one place past the end: position 3 in "ab cd" goes
    // to 6.
    while (s.pos < s.length + 1 && !BlankAt(s, s.pos)) {
        InpRight(pc);
        InpSyncPos(pc);
    }
    while (s.pos < s.length + 1 && BlankAt(s, s.pos)) {
        InpRight(pc);
        InpSyncPos(pc);
    }
}

void ExtendedKey(Machine& pc, uint16_t key) {
    InpState& s = Inp(pc);
    if (EndsInput(key)) {
        s.done = 1;
        return;
    }
    switch (CursorScan(key)) {
    case kScanHome:
        s.line = s.column = 0;
        InpSyncPos(pc);
        break;
    case kScanEnd:
        s.line = uint16_t(s.lineCount - 1);
        // The last line's length usually counts one place after its text, so for "abc" the length
        // is 4 and the cursor goes to column 3, just after the c.
        s.column = s.lineLength[s.line] > 0 ? uint16_t(s.lineLength[s.line] - 1) : 0;
        InpSyncPos(pc);
        break;
    case kScanUp: VerticalMove(pc, -1); break;
    case kScanDown: VerticalMove(pc, 1); break;
    case kScanLeft:
        if (s.pos > 0) {
            InpLeft(pc);
            --s.pos;
        }
        break;
    case kScanRight:
        if (s.pos <= s.maxLength) {
            InpRight(pc);
            InpSyncPos(pc);
        }
        break;
    case kScanCtrlLeft: WordLeft(pc); break;
    case kScanCtrlRight: WordRight(pc); break;
    // The mode is kept in the settings, not in InpState, so it carries over to the next input.
    case kScanInsert: Db(pc).insertMode = Db(pc).insertMode != 0 ? 0 : 1; break;
    case kScanDelete:
        if (s.pos < s.length) {
            s.text.erase(s.pos, 1);
            Relayout(pc);
        }
        break;
    default: DbBeep(pc); break;
    }
}

void PlaceCursor(Machine& pc) {
    const InpState& s = Inp(pc);
    ConGotoXY(pc, s.columnOrigin + s.column, s.rowOrigin + s.line);
}

}  // namespace

DbLastKey& LastKey(Machine& pc) { return pc.State<DbLastKey>(); }

uint16_t DbReadKey(Machine& pc) {
    const uint16_t word = rt::ReadKeyWord(pc);
    DbLastKey& k = LastKey(pc);
    k.word = word;
    k.scan = uint8_t(word >> 8);
    k.ch = uint8_t(word);
    // Grey cursor keys arrive with E0h as their character and are turned into extended keys here.
    // The scan code test spares a real E0h character, such as one entered with Alt and the keypad,
    // which has scan code 0. The stored word keeps its E0h.
    if (k.scan > 0x39 && k.ch == 0xE0) k.ch = 0;
    return word;
}

uint8_t CursorScan(uint16_t key) {
    const uint8_t low = uint8_t(key);
    return low == 0x00 || low == 0xE0 ? uint8_t(key >> 8) : 0;
}

InpState& Inp(Machine& pc) { return pc.State<InpState>(); }

uint16_t InpEdit(Machine& pc, std::string& buffer, int rowOrigin, int columnOrigin, int maxLines, int width,
                 int maxLength) {
    InpState& s = Inp(pc);
    s = InpState{};
    const ConView view = ConSaveView(pc);
    s.windowLeft = view.left;
    s.windowTop = view.top;
    s.text = buffer.substr(0, kInpCopySize - 1);
    s.pos = s.length = uint16_t(s.text.size());
    s.rowOrigin = uint16_t(rowOrigin);
    s.columnOrigin = uint16_t(columnOrigin);
    s.maxLines = uint16_t(std::clamp(maxLines, 1, kInpLines));
    // A width of at least 2 leaves room for one character a line, without which the wrap could not
    // move through the text.
    s.width = uint16_t(std::max(width, 2));
    s.maxLength = uint16_t(std::max(maxLength, 0));
    Relayout(pc);
    while (s.done == 0) {
        // Needed on each pass because redrawing clears the window and so sends its cursor to the
        // top left.
        PlaceCursor(pc);
        ConCursor(pc, Db(pc).insertMode != 0 ? CursorShape::Solid : CursorShape::Normal);
        DbReadKey(pc);
        ConCursor(pc, CursorShape::Hidden);
        const DbLastKey& k = LastKey(pc);
        // Characters from 20h up are typed, lower ones are control keys, and 0 marks an extended
        // key.
        if (k.ch >= 0x20) TypeCharacter(pc, char(k.ch));
        else if (k.ch != 0) ControlKey(pc, k.word);
        else ExtendedKey(pc, k.word);
    }
    PlaceCursor(pc);
    // The text is handed back whichever key ended the input, Esc included; the caller decides by
    // the returned key word.
    buffer = s.text;
    return LastKey(pc).word;
}

// At most maxLines - 1 lines are laid out. With width 11, "hello world" is scanned for 10
// characters, cut after the blank at 5, and gives a line of length 6 from 0 and another of length
// 6 from 6: five letters and the cursor's place after them.
void InpWrapLines(Machine& pc, int maxLines, int width) {
    InpState& s = Inp(pc);
    s.lineStart.fill(0);
    s.lineLength.fill(0);
    s.length = uint16_t(s.text.size());
    s.lineCount = 1;
    const int room = width - 1;
    int i = 0, start = 0, n = 0;
    // A line ends after its last blank; one without a blank is broken hard. The text that follows
    // the last cut gets a line of its own even when the scan already passed over it.
    while ((i < s.length || start < s.length) && n < maxLines - 1 && n < kInpLines) {
        s.lineStart[size_t(n)] = uint16_t(start);
        int cut = start + room;
        int scanned = 0;
        for (; i < s.length && scanned < room; ++i, ++scanned) {
            if (s.text[size_t(i)] == ' ') cut = i;
        }
        // When the text ends before the room does, the rest stays on this line rather than being
        // cut at its last blank.
        if (i >= s.length && scanned < room) cut = s.length;
        ++cut;
        s.lineLength[size_t(n)] = uint16_t(cut - start);
        ++n;
        start = cut;
        s.lineCount = uint16_t(n);
    }
    InpLocateCursor(pc);
}

void InpLocateCursor(Machine& pc) {
    InpState& s = Inp(pc);
    s.line = 0;
    for (uint16_t n = 0; n < s.lineCount; ++n) {
        if (s.lineStart[n] <= s.pos) s.line = n;
    }
    s.column = uint16_t(s.pos - s.lineStart[s.line]);
}

void InpDraw(Machine& pc, uint8_t attr) {
    const InpState& s = Inp(pc);
    ConTextAttr(pc, attr);
    ConClrScr(pc);
    // A length of 0 marks the first unused line and ends the drawing.
    for (size_t n = 0; n + 1 < size_t(s.maxLines) && n < kInpLines && s.lineLength[n] != 0; ++n) {
        // The start is held to the size of the text because substr throws beyond it.
        const std::string_view text = std::string_view(s.text).substr(std::min<size_t>(s.lineStart[n], s.text.size()));
        // DvWriteN gets screen coordinates, so the window's corner is added and 1 taken off, as
        // both count from 1.
        DvWriteN(pc, s.rowOrigin + s.windowTop + int(n) - 1, s.columnOrigin + s.windowLeft - 1, attr, text,
                 s.lineLength[n]);
    }
}

void InpSyncPos(Machine& pc) {
    InpState& s = Inp(pc);
    s.pos = uint16_t(s.lineStart[s.line] + s.column);
}

// Moves line and column only; the caller follows with InpSyncPos to bring pos along.
void InpRight(Machine& pc) {
    InpState& s = Inp(pc);
    // Within a line one column on; from its last column to the start of the next; the last
    // line goes on past the end of the text.
    if (s.line + 1 < s.lineCount && s.column + 1 >= s.lineLength[s.line]) {
        ++s.line;
        s.column = 0;
    } else {
        ++s.column;
    }
}

void InpLeft(Machine& pc) {
    InpState& s = Inp(pc);
    if (s.column > 0) {
        --s.column;
    } else if (s.line > 0) {
        --s.line;
        // Lands on the last place of the line above. At the very start neither branch applies and
        // nothing moves.
        s.column = s.lineLength[s.line] > 0 ? uint16_t(s.lineLength[s.line] - 1) : 0;
    }
}

}  // namespace recdb
