// memo/editor.cpp: the form editor's loop: the screen of the edit buffer, the keys and the mouse.
#include "memo/editor.h"

#include <algorithm>

#include "memo/dialogs.h"
#include "memo/editbuf.h"
#include "textkit/desktop.h"
#include "textkit/input.h"
#include "textkit/scrollbar.h"
#include "textkit/timer.h"
#include "textkit/video.h"

namespace memo {

namespace {

using machine::Machine;
using namespace textkit;

// Runs the form editor: it draws the visible part of the edit buffer, waits for a key or a click,
// and turns that into a cursor move, an edit or a scroll until a command key ends the run. EdRun
// enters EdEditLoop, which prepares with Start and then repeats DrawPass, EdWaitInput and
// Dispatch; a click passes through Click first, which may give a key that is handled as if typed.
// The handlers share one EditorState and leave redrawing to the next pass. For a new document, the
// edit buffer must be built and EdReset called before the first run.
constexpr uint8_t kTitleAttr = 0x17, kAreaAttr = 0x32, kOutsideAttr = 0x30, kFieldAttr = 0x70;
// A key code holds the typed character in its low byte, 0 when there is none: Ctrl-C is 0x2E03 and
// Alt-C 0x2E00, the same key with and without a character.
constexpr uint16_t kCtrlT = 0x1414, kCtrlD = 0x2004, kAltD = 0x2000, kCtrlC = 0x2E03, kAltC = 0x2E00;
constexpr uint16_t kCtrlHome = 0x7700, kCtrlEnd = 0x7500, kCtrlPgUp = 0x8400, kCtrlPgDn = 0x7600;
constexpr uint16_t kF7 = 0x4100, kF8 = 0x4200;
constexpr uint16_t kViewUp = 0xC800, kViewHalfUp = 0xC900, kViewHalfDown = 0xD100, kViewDown = 0xD000;
constexpr uint16_t kViewLeft = 0xCB00, kViewLeft10 = 0xF300, kViewRight10 = 0xF400, kViewRight = 0xCD00;

// The places of one run of the editor on the screen.
struct View {
    uint8_t top, left, bottom, right;   // the main window
    uint8_t row, col;                   // the text area's first cell
    int lines, columns;
    TextScrollBar vbar, hbar;
};

View MakeView(Machine& pc, uint8_t originRow, uint8_t originCol) {
    const TextRect& w = Editor(pc).window;
    // The default window 3, 3, 23, 78 gives 17 lines and 72 columns. With the origin EdRun passes,
    // the text takes rows 5 to 21 and columns 4 to 75, which leaves row 22 and column 77 to the
    // scroll bars. The bars start empty here; Start places them.
    View v{w.top, w.left, w.bottom, w.right, originRow, originCol, w.bottom - w.top - 3, w.right - w.left - 3, {}, {}};
    return v;
}

const MemoField* FieldOf(Machine& pc, int f) {
    // An index outside the document, such as the -1 of a line in no field, gives null, so callers
    // must test the result.
    return f >= 0 && f < Document(pc).fieldCount ? &Document(pc).fields[size_t(f)] : nullptr;
}

bool EditableField(Machine& pc, int f) {
    const MemoField* field = FieldOf(pc, f);
    return field != nullptr && field->hasText;
}

// ---- the screen ----

void DrawTitle(Machine& pc, const View& v) {
    VidFillRect(pc, uint8_t(v.top + 1), uint8_t(v.left + 2), 1, uint8_t(v.columns), kTitleAttr, ' ');
    const std::string& name = Memo(pc).documentName;
    const std::string lead = name.find(".MMO") != std::string::npos ? name + ":  " : "Memo:  ";
    const std::string& header = Document(pc).header;
    // The first three characters of the header are left out and at most 50 of the rest shown. The
    // size test also keeps substr from throwing on a shorter header.
    VidWriteKeep(pc, uint8_t(v.top + 1), uint8_t(v.left + 4), lead + (header.size() > 3 ? header.substr(3, 50) : ""));
}

void DrawStatus(Machine& pc, const View& v) {
    const EditorState& st = EdState(pc);
    const int indent = EdLineIndent(pc, EdLineAt(pc, st.cursorLine));
    VidWriteKeep(pc, uint8_t(v.top + 1), uint8_t(v.right - 20), "Row:" + StrFromIntWidth(st.cursorLine, 3));
    // The column shown is the one on the form, not the one in the line: on an indented line with
    // indent 10, cursorCol 5 reads as 15. The row is the line's index, counted from 0.
    VidWriteKeep(pc, uint8_t(v.top + 1), uint8_t(v.right - 10), "Col:" + StrFromIntWidth(int16_t(indent + st.cursorCol), 3));
}

// One line of the buffer on its row: labels and other text in the window's colours, each field's
// text in a grey box as wide as the field.
void DrawLine(Machine& pc, const View& v, int row, const EdLine& l) {
    const EditorState& st = EdState(pc);
    const uint8_t screenRow = uint8_t(v.row + row);
    VidFillRect(pc, screenRow, v.col, 1, uint8_t(v.columns), kAreaAttr, ' ');
    // Columns count from 1 and so does viewFirstCol, hence column 1 in an unscrolled view falls on
    // cell 0. A negative result lies left of the view.
    const auto cellOf = [&](int shown) { return shown - st.viewFirstCol; };   // 0-based in the view
    const MemoField* field = FieldOf(pc, l.field);
    const int indent = EdLineIndent(pc, l);
    if (field != nullptr && field->hasText) {
        // The box covers columns textColumn + 1 to textColumn + width, cut to the view. With
        // textColumn 10, width 20 and viewFirstCol 21 the raw cells are -10 to 9, and 0 to 9 are
        // coloured. A field scrolled wholly out of view leaves last below first and draws nothing.
        const int first = std::max(cellOf(field->textColumn + 1), 0);
        const int last = std::min(cellOf(field->textColumn + field->width), v.columns - 1);
        if (last >= first) VidFillAttr(pc, screenRow, uint8_t(v.col + first), 1, uint8_t(last - first + 1), kFieldAttr);
    }
    int shown = indent;
    for (size_t i = 0; i < l.text.size(); ++i) {
        // Marks take no column, so they are skipped before shown is counted; counting them would
        // push the rest of the line one cell to the right of its box.
        if (l.text[i] == FieldMark) continue;
        ++shown;
        const int cell = cellOf(shown);
        if (cell < 0 || cell >= v.columns) continue;
        // On the label line the field's text starts after the opening mark; on the field's other
        // lines the whole line is text.
        const bool inText = field != nullptr && field->hasText && (!l.label || i > l.open);
        VidPutChar(pc, screenRow, uint8_t(v.col + cell), inText ? kFieldAttr : kOutsideAttr, uint8_t(l.text[i]));
    }
}

void EdDrawView(Machine& pc, const View& v) {
    const EditorState& st = EdState(pc);
    for (int r = 0; r < v.lines; ++r) {
        const int line = st.viewFirstLine + r;
        // Rows past the end of the buffer are blanked, so that lines deleted since the last pass
        // do not stay on the screen.
        if (line < st.bufferLines) DrawLine(pc, v, r, EdLineAt(pc, line));
        else VidFillRect(pc, uint8_t(v.row + r), v.col, 1, uint8_t(v.columns), kAreaAttr, ' ');
    }
}

// The furthest right the view may start so that the line length just fits: with lines of 80 and 72
// columns that is column 9, showing 9 to 80. Lines narrower than the view give 1, which means no
// scrolling.
int LastFirstColumn(Machine& pc, const View& v) { return std::max(1, Document(pc).settings.lineLength - v.columns + 1); }

void PlaceCursor(Machine& pc, const View& v) {
    const EditorState& st = EdState(pc);
    const int shown = EdLineIndent(pc, EdLineAt(pc, st.cursorLine)) + st.cursorCol;
    const bool inView = st.cursorLine >= st.viewFirstLine && st.cursorLine <= st.viewLastLine &&
                        shown >= st.viewFirstCol && shown < st.viewFirstCol + v.columns;
    // Scrolling can leave the cursor's cell outside the view; the hardware cursor is then parked,
    // while cursorLine and cursorCol stay as they are.
    if (!inView) return DeskParkCursor(pc);
    LineCursorShape(pc, Editor(pc).insertMode);
    VidGotoRC(pc, uint8_t(v.row + st.cursorLine - st.viewFirstLine), uint8_t(v.col + shown - st.viewFirstCol));
}

void DrawPass(Machine& pc, View& v) {
    EdDrawView(pc, v);
    DrawStatus(pc, v);
    const EditorState& st = EdState(pc);
    VScrollSetPos(pc, st.viewFirstLine, int16_t(kEditorLines - v.lines), v.vbar);
    // The scroll bars count from 0 and viewFirstCol from 1, so both the position and its maximum
    // are lowered by one. Click adds the one back.
    HScrollSetPos(pc, int16_t(st.viewFirstCol - 1), int16_t(LastFirstColumn(pc, v) - 1), v.hbar);
    PlaceCursor(pc, v);
    // Editing code only sets this flag when it refuses something; the tone sounds here, once per
    // pass, after the screen is up to date.
    if (Editor(pc).beepPending) {
        Editor(pc).beepPending = false;
        SndTwoTone(pc);
    }
}

// ---- keys ----

bool CursorShown(Machine& pc) {
    // Tells UpDown whether an arrow key should move the cursor or just scroll. The test covers the
    // lines of the view and its left edge.
    const EditorState& st = EdState(pc);
    return st.cursorLine >= st.viewFirstLine && st.cursorLine <= st.viewLastLine &&
           EdLineIndent(pc, EdLineAt(pc, st.cursorLine)) + st.cursorCol >= st.viewFirstCol;
}

// The column on the cursor's new line under the screen column it had; within its text's room.
void KeepScreenColumn(Machine& pc, int shown) {
    // The line's own indent is taken off the screen column, because cursorCol counts from a
    // different place on a label line than on the field's other lines. With textColumn 10, screen
    // column 15 is column 15 on an unindented label line and column 5 on a line indented by 10.
    // The state's fieldWidth must already be that of the line's field.
    EditorState& st = EdState(pc);
    const EdLine l = EdLineAt(pc, st.cursorLine);
    const MemoField* field = FieldOf(pc, l.field);
    const int d = l.label && field != nullptr ? field->textColumn : 0;
    // One column past the field's width is allowed, so that the cursor can stand after the last
    // character. Taking the larger of the two also keeps the upper bound above the lower one,
    // which std::clamp requires.
    const int limit = std::max(st.fieldWidth + d, EdFirstTextColumn(l)) + 1;
    st.cursorCol = int16_t(std::clamp(shown - EdLineIndent(pc, l), EdFirstTextColumn(l), limit));
}

void UpDown(Machine& pc, bool up) {
    EditorState& st = EdState(pc);
    // While the cursor is scrolled out of view the arrows move the view by one line and leave the
    // cursor where it is.
    if (!CursorShown(pc)) return EdScrollLines(pc, up ? -1 : 1);
    // Taken before the move: afterwards the indent would be that of the new line and the old
    // screen column would be lost.
    const int shown = EdLineIndent(pc, EdLineAt(pc, st.cursorLine)) + st.cursorCol;
    if (up ? EdCursorUp(pc) : EdCursorDown(pc)) KeepScreenColumn(pc, shown);
    EdShowCursor(pc);
}

// Up or down by up to n lines, not out of the field.
void HalfView(Machine& pc, const View& v, bool up) {
    EditorState& st = EdState(pc);
    const int shown = EdLineIndent(pc, EdLineAt(pc, st.cursorLine)) + st.cursorCol;
    const int field = EdFieldAt(pc, st.cursorLine);
    for (int i = 0; i < v.lines / 2; ++i) {
        const int next = st.cursorLine + (up ? -1 : 1);
        // The cursor stops at the last line that passes all the tests, so a step that would leave
        // the field, the buffer or the editor's 180 lines ends the move early.
        if (next < 0 || next >= st.bufferLines || next >= kEditorLines || EdFieldAt(pc, next) != field) break;
        st.cursorLine = int16_t(next);
    }
    KeepScreenColumn(pc, shown);
    EdShowCursor(pc);
}

void WordLeft(Machine& pc) {
    EditorState& st = EdState(pc);
    EdLine l = EdLineAt(pc, st.cursorLine);
    const int first = EdFirstTextColumn(l);
    // The marks are stripped so that places in the string agree with columns.
    int col = textkit::StrPrevWord(StrStrip(l.text, FieldMark), st.cursorCol - 1);
    // No word begins between the text's start and the cursor, so the search goes on in the line
    // above. On the label line, or when the cursor cannot go up, it stops at the first text column
    // instead and does not enter the label.
    if (st.cursorCol <= first || col < first || (!l.label && st.cursorCol <= 1)) {
        if (l.label || !EdCursorUp(pc)) {
            st.cursorCol = int16_t(first);
            return EdShowCursor(pc);
        }
        l = EdLineAt(pc, st.cursorLine);
        col = std::max<int>(textkit::StrPrevWord(StrStrip(l.text, FieldMark), st.cursorCol - 1), EdFirstTextColumn(l));
    }
    st.cursorCol = int16_t(std::max(col, EdFirstTextColumn(l)));
    EdShowCursor(pc);
}

void WordRight(Machine& pc) {
    EditorState& st = EdState(pc);
    const std::string shown = StrStrip(EdGetLine(pc, st.cursorLine), FieldMark);
    const int col = textkit::StrNextWord(shown, st.cursorCol + 1);
    // A result past the line's end means that no further word begins here. The search then starts
    // again at column 1 of the next line, limited to just after that line's text; if the cursor
    // cannot go down it stays.
    if (col <= int(shown.size())) {
        st.cursorCol = int16_t(col);
    } else if (EdCursorDown(pc)) {
        const std::string next = StrStrip(EdGetLine(pc, st.cursorLine), FieldMark);
        st.cursorCol = int16_t(std::min<int>(textkit::StrNextWord(next, 1), int(next.size()) + 1));
    }
    EdShowCursor(pc);
}

void FieldStart(Machine& pc) {
    EditorState& st = EdState(pc);
    // The field's first line is found by walking up while the lines still belong to the same
    // field; the cursor then goes to where that line's text begins, after any label.
    const int field = EdFieldAt(pc, st.cursorLine);
    while (st.cursorLine > 0 && EdFieldAt(pc, st.cursorLine - 1) == field) --st.cursorLine;
    st.cursorCol = int16_t(EdFirstTextColumn(EdLineAt(pc, st.cursorLine)));
    EdShowCursor(pc);
}

void FieldEnd(Machine& pc) {
    EditorState& st = EdState(pc);
    const int field = EdFieldAt(pc, st.cursorLine);
    // Stops at the field's last line or at the last line the cursor can reach, whichever comes
    // first.
    while (st.cursorLine + 1 < std::min<int>(st.bufferLines, kEditorLines) && EdFieldAt(pc, st.cursorLine + 1) == field) {
        ++st.cursorLine;
    }
    st.cursorCol = int16_t(EdLocateLine(pc));
    EdShowCursor(pc);
}

void PickDate(Machine& pc, bool longForm) {
    std::string result;
    if (CalPopup(pc, 2, 47, 0x10, result) != kKeyEnter) return;
    EdState(pc).changed = true;
    // The calendar's result holds two forms of the date, parted by a bar; the part after it is the
    // long one. Without a bar, find gives npos: npos + 1 wraps to 0, and either choice then
    // inserts the whole result.
    const size_t bar = result.find('|');
    EdInsertText(pc, longForm ? result.substr(bar + 1) : result.substr(0, bar));
}

void Changed(Machine& pc) { EdState(pc).changed = true; }

// The view keys come from the keyboard and from the scroll bars.
bool ViewKey(Machine& pc, const View& v, uint16_t key) {
    switch (key) {
    case kViewUp: EdScrollLines(pc, -1); return true;
    case kViewDown: EdScrollLines(pc, 1); return true;
    case kViewHalfUp:
    // Division truncates towards zero, so 17 lines give -8 here and 8 for the way down: the two
    // keys undo each other except where the view meets a limit.
    case kKeyPgUp: EdScrollLines(pc, -v.lines / 2); return true;
    case kViewHalfDown:
    case kKeyPgDn: EdScrollLines(pc, v.lines / 2); return true;
    case kViewLeft: EdScrollColumns(pc, -1); return true;
    case kViewRight: EdScrollColumns(pc, 1); return true;
    case kViewLeft10: EdScrollColumns(pc, -10); return true;
    case kViewRight10: EdScrollColumns(pc, 10); return true;
    default: return false;
    }
}

void Dispatch(Machine& pc, const View& v, uint16_t key) {
    EditorState& st = EdState(pc);
    const uint8_t ch = uint8_t(key);
    // View keys come first because they only move the view; what is left acts at the cursor.
    if (ViewKey(pc, v, key)) return;
    switch (key) {
    case kKeyEnter: return EdSplitLine(pc);
    case kKeyBackspace: {
        // Backspace is a move left followed by a delete. The position is compared because
        // EdCursorLeft may be unable to move; deleting then would remove the character after the
        // cursor. When the move ends behind the last character of the line above, EdDeleteChar
        // joins the two lines.
        const int16_t line = st.cursorLine, col = st.cursorCol;
        EdCursorLeft(pc);
        if (st.cursorLine != line || st.cursorCol != col) {
            EdDeleteChar(pc);
            Changed(pc);
        }
        return;
    }
    // EdDeleteChar and EdInsertText do not mark the document as changed, so their callers here do.
    // EdSplitLine, EdTypeChar and EdDeleteToFieldEnd set the flag themselves.
    case kKeyDel: EdDeleteChar(pc); return Changed(pc);
    case kKeyIns: Editor(pc).insertMode = !Editor(pc).insertMode; return;
    case kKeyTab: return EdNextField(pc);
    case kKeyShiftTab: return EdPrevField(pc);
    case kKeyLeft: return EdCursorLeft(pc);
    case kKeyRight: return EdCursorRight(pc);
    case kKeyUp: return UpDown(pc, true);
    case kKeyDown: return UpDown(pc, false);
    case kKeyHome: st.cursorCol = int16_t(EdFirstTextColumn(EdLineAt(pc, st.cursorLine))); return EdShowCursor(pc);
    case kKeyEnd: st.cursorCol = int16_t(EdLocateLine(pc)); return EdShowCursor(pc);
    case kKeyCtrlLeft: return WordLeft(pc);
    case kKeyCtrlRight: return WordRight(pc);
    case kCtrlHome: return FieldStart(pc);
    case kCtrlEnd: return FieldEnd(pc);
    case kCtrlPgUp: return HalfView(pc, v, true);
    case kCtrlPgDn: return HalfView(pc, v, false);
    case kCtrlT: EdInsertText(pc, StrTime(pc, false)); return Changed(pc);
    case kCtrlD: EdInsertText(pc, StrDateLong(pc, true, true)); return Changed(pc);
    case kAltD: EdInsertText(pc, StrDateNumeric(pc, false, false)); return Changed(pc);
    case kCtrlC: return PickDate(pc, true);
    case kAltC: return PickDate(pc, false);
    case kF7: {
        // While the flag is set, EdReflow also joins a line that fits its width with the next one,
        // as long as the paragraph goes on there. It must be cleared again afterwards, or ordinary
        // typing would re-flow paragraphs too and the next Start would re-wrap every field.
        Document(pc).rewrapPending = true;
        EdWrapLine(pc);
        EdReflow(pc);
        Document(pc).rewrapPending = false;
        return Changed(pc);
    }
    case kF8: return EdDeleteToFieldEnd(pc);
    default: break;
    }
    // The range keeps out control characters, among them FieldMark (0x15), which as typed text
    // would look like the border of a field, and 0xFF, the end byte of a list.
    if (ch >= 0x20 && ch <= 0xFE && (key & kCtrlAltBit) == 0) EdTypeChar(pc, char(ch));
}

// ---- the mouse ----

// A click in the text area: the cursor to that cell when it lies in a field with text.
void ClickText(Machine& pc, int row, int col) {
    EditorState& st = EdState(pc);
    const int line = st.viewFirstLine + row;
    // A row below the last line gets an empty EdLine, whose field of -1 fails the test that
    // follows, so it beeps like a click on a label-only line.
    const EdLine l = line < st.bufferLines ? EdLineAt(pc, line) : EdLine{};
    if (line >= kEditorLines || !EditableField(pc, l.field)) {
        Editor(pc).beepPending = true;
        return;
    }
    st.cursorLine = int16_t(line);
    st.currentField = int16_t(l.field);
    // Must be set before KeepScreenColumn, which limits the column by this width; otherwise the
    // limit would come from the field the cursor just left.
    st.fieldWidth = Document(pc).fields[size_t(l.field)].width;
    KeepScreenColumn(pc, st.viewFirstCol + col);
}

// The key a click gives (0 when it only moved the cursor or the view).
uint16_t Click(Machine& pc, View& v) {
    // The places are tried in turn: vertical bar, horizontal bar, text area, then the keys shown
    // on the desktop. Just the last of these returns a key for the loop to handle; scrolling is
    // carried out here and gives 0.
    EditorState& st = EdState(pc);
    const InputState& in = Input(pc);
    const EditorState before = st;
    int16_t first = st.viewFirstLine;
    uint16_t key = VScrollMouse(pc, first, int16_t(kEditorLines - v.lines), v.vbar);
    if (key == kScrollDragged) EdScrollLines(pc, first - st.viewFirstLine);
    if (key == 0) {
        int16_t column = int16_t(st.viewFirstCol - 1);
        key = HScrollMouse(pc, column, int16_t(LastFirstColumn(pc, v) - 1), v.hbar);
        if (key == kScrollDragged) EdScrollColumns(pc, column + 1 - st.viewFirstCol);
    }
    if (key == kScrollDragged) return 0;
    if (key != 0) {
        ViewKey(pc, v, key);
        return 0;
    }
    const int row = in.mouseRow - v.row, col = in.mouseCol - v.col;
    if (row >= 0 && row < v.lines && col >= 0 && col < v.columns) {
        ClickText(pc, row, col);
        // EdWaitInput returns as long as a button is down, so without this wait one held click
        // would be handled again and again.
        PointerWaitUp(pc);
    } else if ((key = DeskKeyHit(pc)) != 0) {
        DeskKeyPressKey(pc, key);
    } else {
        PointerWaitUp(pc);
    }
    // If the cursor's line is in no editable field after the click, the cursor goes back to its
    // place before it.
    if (!EditableField(pc, EdFieldAt(pc, st.cursorLine))) {
        st.cursorLine = before.cursorLine;
        st.cursorCol = before.cursorCol;
    }
    return key;
}

// True for the keys that end the run: F9, Esc and the hot key of any desktop item. The loop asks
// this before Dispatch, so a hot key takes precedence over an editing key with the same code.
bool CommandKey(Machine& pc, uint16_t key) {
    if (key == kKeyF9) return true;
    const DesktopUnit& d = Desktop(pc);
    for (uint16_t i = 0; i < d.count; ++i) {
        if (d.items[i].hotKey == key) return true;
    }
    return key == kKeyEsc;
}

// The start of a run: a pending re-wrap fits every field's text to its width.
void RewrapAll(Machine& pc) {
    EditorState& st = EdState(pc);
    MemoDocument& doc = Document(pc);
    if (!doc.rewrapPending) return;
    // Cleared before the loop, so that EdReflow leaves lines that fit as they are and does not
    // pull paragraphs together as F7 does.
    doc.rewrapPending = false;
    const EditorState kept = st;
    for (int line = 0; line < st.bufferLines; ++line) {
        const EdLine l = EdLineAt(pc, line);
        // EdWrapLine works on the cursor's line and the state's fieldWidth, so both are set for
        // each line in turn. The rest of a split line becomes the next line and is checked on the
        // next step.
        st.fieldWidth = EditableField(pc, l.field) ? doc.fields[size_t(l.field)].width : doc.settings.lineLength;
        if (!EditableField(pc, l.field)) continue;
        st.cursorLine = int16_t(line);
        st.cursorCol = 1;
        if (EdWrapLine(pc)) EdReflow(pc);
    }
    // Wrapping moves the cursor and can scroll the view, so these are put back. The line count is
    // not, since the buffer may have grown, and fieldWidth is left for Start to set.
    st.cursorLine = kept.cursorLine;
    st.cursorCol = kept.cursorCol;
    st.viewFirstLine = kept.viewFirstLine;
    st.viewLastLine = kept.viewLastLine;
    st.viewFirstCol = kept.viewFirstCol;
    st.viewLastCol = kept.viewLastCol;
}

void Start(Machine& pc, View& v) {
    EditorState& st = EdState(pc);
    // Counted first, because RewrapAll walks this many lines and the clamp below depends on the
    // count after wrapping.
    st.bufferLines = int16_t(ListCount(EditBufferView(pc)));
    RewrapAll(pc);
    st.cursorLine = int16_t(std::clamp<int>(st.cursorLine, 0, std::max(0, st.bufferLines - 1)));
    st.currentField = int16_t(EdFieldAt(pc, st.cursorLine));
    // When the cursor's line cannot be edited, the search for a field starts from none. If the
    // document has no editable field, the test below fails too and the loop takes command keys but
    // no editing keys.
    if (!EditableField(pc, st.currentField)) {
        st.currentField = -1;
        EdNextField(pc);
    }
    if (EditableField(pc, st.currentField)) {
        st.fieldWidth = Document(pc).fields[size_t(st.currentField)].width;
        // Keeps the cursor out of the label: the column may still be 1 from EdReset.
        st.cursorCol = int16_t(std::max(int(st.cursorCol), EdFirstTextColumn(EdLineAt(pc, st.cursorLine))));
    }
    EdShowCursor(pc);
    Editor(pc).insertMode = true;
    DrawTitle(pc, v);
    VScrollInit(pc, uint8_t(v.top + 2), uint8_t(v.right - 1), uint8_t(v.bottom - v.top - 3), v.vbar, 1);
    VScrollReset(v.vbar);
    VScrollDraw(pc, v.vbar);
    HScrollInit(pc, uint8_t(v.bottom - 1), uint8_t(v.left + 1), uint8_t(v.right - v.left - 2), v.hbar, 1);
    HScrollReset(v.hbar);
    HScrollDraw(pc, v.hbar);
}

}  // namespace

EditorUnit& Editor(Machine& pc) { return pc.State<EditorUnit>(); }
EditorState& EdState(Machine& pc) { return Editor(pc).state; }

void EdInit(Machine& pc) {
    MemoDefaultSettings(pc);
    Document(pc).rewrapPending = false;
}

void EdReset(Machine& pc) {
    EditorState& st = EdState(pc);
    const TextRect& w = Editor(pc).window;
    // Everything is reset at once, then filled from the window: the default one gives a width of
    // 73 and 16 as the last visible line, the 17th counted from 0. The EditBuffer must already
    // hold a list, as its lines are counted here.
    st = EditorState{};
    st.buffer = Memo(pc).editBuffer;
    st.fieldWidth = int16_t(w.right - w.left - 2);
    st.bufferLines = int16_t(ListCount(EditBufferView(pc)));
    st.viewFirstCol = 1;
    st.viewFirstLine = 0;
    st.viewLastCol = st.fieldWidth;
    st.viewLastLine = int16_t(w.bottom - w.top - 4);
    st.cursorCol = 1;
    st.cursorLine = 0;
    st.currentField = -1;
    st.changed = false;
}

uint16_t EdRun(Machine& pc, int16_t& mouseCol, int16_t& mouseRow) {
    EditorState& st = EdState(pc);
    if (EditableField(pc, st.currentField)) st.fieldWidth = Document(pc).fields[size_t(st.currentField)].width;
    const TextRect& w = Editor(pc).window;
    return EdEditLoop(pc, st, mouseCol, mouseRow, uint8_t(w.top + 2), uint8_t(w.left + 1));
}

// The state passed in must be the one EdState returns: the loop reads the cursor from the
// parameter, while Start and the handlers change it through EdState.
uint16_t EdEditLoop(Machine& pc, EditorState& state, int16_t& mouseCol, int16_t& mouseRow, uint8_t originRow,
                    uint8_t originCol) {
    View v = MakeView(pc, originRow, originCol);
    Start(pc, v);
    uint16_t key = 0;
    for (;;) {
        // Any key may have moved the cursor to another field, so the current field and its width
        // are taken anew from its line on each pass. On a line outside editable fields the
        // previous ones stay.
        const int field = EdFieldAt(pc, state.cursorLine);
        if (EditableField(pc, field)) {
            state.currentField = int16_t(field);
            state.fieldWidth = Document(pc).fields[size_t(field)].width;
        }
        DrawPass(pc, v);
        key = EdWaitInput(pc, mouseCol, mouseRow, true, false);
        // Values 1 to 3 are mouse buttons, not keys; Ctrl-C, for one, arrives as 0x2E03 and cannot
        // be mistaken for them. A click without the left button is ignored.
        if (key >= 1 && key <= 3) {
            if ((key & kButtonLeft) == 0) continue;
            key = Click(pc, v);
            if (key == 0) continue;
        }
        if (CommandKey(pc, key)) break;
        if (EditableField(pc, state.currentField)) Dispatch(pc, v, key);
    }
    LineCursorShape(pc, false);
    DeskParkCursor(pc);
    return key;
}

void EdTogglePointer(Machine& pc) {
    EditorUnit& e = Editor(pc);
    // The flag and the shape change together, so EdWaitInput can compare the flag with the
    // pointer's place and call this only when the border is crossed.
    e.insideShape = !e.insideShape;
    PointerSetShape(pc, e.insideShape ? PointerInvert : PointerDiamond);
}

uint16_t EdWaitInput(Machine& pc, int16_t& mouseCol, int16_t& mouseRow, bool showMouse, bool waitRelease) {
    InputState& in = Input(pc);
    const TextRect& w = Editor(pc).window;
    if (showMouse) PointerShow(pc);
    // Cleared so that the buttons of an earlier click do not end the wait at once.
    in.buttons = 0;
    uint16_t key = 0;
    do {
        key = KbdReadKey(pc);
        PointerState(pc, in.buttons, in.mouseCol, in.mouseRow);
        const bool inside = in.mousePresent && PointerIn(pc, w.top, w.left, w.bottom, w.right);
        if (in.mousePresent && inside != Editor(pc).insideShape) EdTogglePointer(pc);
    } while (key == 0 && in.buttons == 0);
    in.key = key;
    if (waitRelease) PointerWaitUp(pc);
    // Hidden again before returning, so the caller redraws the screen without the pointer on it.
    if (showMouse) PointerHide(pc);
    mouseCol = in.mouseCol;
    mouseRow = in.mouseRow;
    // The key as typed: letters keep their case.
    return key != 0 ? key : in.buttons;
}

}  // namespace memo
