// memo/editor_move.cpp: the form editor's cursor inside a field, from field to field, and the
// view that follows it.
#include <algorithm>

#include "memo/editbuf.h"
#include "memo/editor.h"

namespace memo {

namespace {

using machine::Machine;

// Text lines that fit inside the window: on a 25-row screen it runs from row 3 to row 23, which
// leaves 23 - 3 - 3 = 17.
int ViewLines(Machine& pc) {
    const textkit::TextRect& w = Editor(pc).window;
    return w.bottom - w.top - 3;
}
int ViewColumns(Machine& pc) {
    const textkit::TextRect& w = Editor(pc).window;
    return w.right - w.left - 3;
}

void Refuse(Machine& pc) { Editor(pc).beepPending = true; }

// The marks before line n.
int MarksBefore(Machine& pc, int line) {
    int marks = 0;
    for (int i = 0; i < line; ++i) {
        const std::string s = EdGetLine(pc, i);
        marks += int(std::count(s.begin(), s.end(), FieldMark));
    }
    return marks;
}

// The label line of field f, or -1.
int LabelLineOf(Machine& pc, int f) {
    const EditorState& st = EdState(pc);
    for (int i = 0; i < st.bufferLines; ++i) {
        const EdLine l = EdLineAt(pc, i);
        if (l.label && l.field == f) return i;
        // Field numbers come from a running count of marks and never fall from one field to a
        // later one, so a larger number ends the search.
        if (l.field > f) break;
    }
    return -1;
}

// Does nothing when the field has no label line or it lies beyond kEditorLines. f must be a valid
// field index; both callers make sure of it with HasText.
void EnterField(Machine& pc, int f) {
    const int line = LabelLineOf(pc, f);
    if (line < 0 || line >= kEditorLines) return;
    EditorState& st = EdState(pc);
    st.cursorLine = int16_t(line);
    st.cursorCol = int16_t(EdFirstTextColumn(EdLineAt(pc, line)));
    st.currentField = int16_t(f);
    st.fieldWidth = Document(pc).fields[size_t(f)].width;
    EdShowCursor(pc);
}

bool HasText(Machine& pc, int f) { return f >= 0 && f < Document(pc).fieldCount && Document(pc).fields[size_t(f)].hasText; }

}  // namespace

void EdCursorRight(Machine& pc) {
    EditorState& st = EdState(pc);
    const EdLine l = EdLineAt(pc, st.cursorLine);
    const bool known = l.field >= 0 && l.field < Document(pc).fieldCount;
    const int d = l.label && known ? Document(pc).fields[size_t(l.field)].textColumn : 0;
    // The cursor may stand one column past the field's width. With a width of 20 and text column
    // 10 the limit is 31 on the label line and 21 on the lines below it, which count from their
    // own start.
    const int limit = std::max(st.fieldWidth + d, EdFirstTextColumn(l)) + 1;
    if (st.cursorCol < limit) ++st.cursorCol;
    else EdCursorDown(pc);
    EdShowCursor(pc);
}

void EdCursorLeft(Machine& pc) {
    EditorState& st = EdState(pc);
    const EdLine l = EdLineAt(pc, st.cursorLine);
    // The label in front of the text cannot be entered: here the cursor stays put without a beep.
    if (l.label && st.cursorCol <= EdFirstTextColumn(l)) return;
    if (!l.label && st.cursorCol <= 1) {
        EdCursorUp(pc);
    } else {
        --st.cursorCol;
    }
    EdShowCursor(pc);
}

// Moves only within the same field. A refusal leaves the cursor alone and asks for a beep; success
// puts it in column 1, which is how EdCursorRight wraps.
bool EdCursorDown(Machine& pc) {
    EditorState& st = EdState(pc);
    if (st.cursorLine >= kEditorLines - 1 || st.cursorLine + 1 >= st.bufferLines ||
        EdFieldAt(pc, st.cursorLine + 1) != EdFieldAt(pc, st.cursorLine)) {
        Refuse(pc);
        return false;
    }
    ++st.cursorLine;
    st.cursorCol = 1;
    EdShowCursor(pc);
    return true;
}

bool EdCursorUp(Machine& pc) {
    EditorState& st = EdState(pc);
    if (st.cursorLine == 0 || EdFieldAt(pc, st.cursorLine - 1) != EdFieldAt(pc, st.cursorLine)) {
        Refuse(pc);
        return false;
    }
    --st.cursorLine;
    // EdLocateLine reads cursorLine, so the line must be changed first. The cursor lands just past
    // the last character of the line above.
    st.cursorCol = int16_t(EdLocateLine(pc));
    EdShowCursor(pc);
    return true;
}

void EdNextField(Machine& pc) {
    const EditorState& st = EdState(pc);
    const int marks = MarksBefore(pc, st.cursorLine);
    const EdLine l = EdLineAt(pc, st.cursorLine);
    // Between fields the marks pair up, so 4 marks before a plain line make field 2 the next one.
    // Inside a field the count is odd and the search starts after that field.
    int f = marks % 2 == 1 || l.label ? l.field + 1 : marks / 2;
    while (f < Document(pc).fieldCount && !HasText(pc, f)) ++f;
    if (f < Document(pc).fieldCount) EnterField(pc, f);
}

void EdPrevField(Machine& pc) {
    const EditorState& st = EdState(pc);
    const int marks = MarksBefore(pc, st.cursorLine);
    const EdLine l = EdLineAt(pc, st.cursorLine);
    // The same rule backwards: after 4 marks on a plain line the search starts at 4 / 2 - 1 =
    // field 1. There is no wrap to the last field.
    int f = marks % 2 == 1 || l.label ? l.field - 1 : marks / 2 - 1;
    while (f >= 0 && !HasText(pc, f)) --f;
    if (f >= 0) EnterField(pc, f);
}

void EdScrollLines(Machine& pc, int n) {
    EditorState& st = EdState(pc);
    const int lines = ViewLines(pc);
    // Only the view moves here, not the cursor; the clamp keeps the last page within kEditorLines.
    st.viewFirstLine = int16_t(std::clamp(st.viewFirstLine + n, 0, std::max(0, kEditorLines - lines)));
    st.viewLastLine = int16_t(st.viewFirstLine + lines - 1);
}

void EdScrollColumns(Machine& pc, int n) {
    EditorState& st = EdState(pc);
    const int columns = ViewColumns(pc);
    // With a line length of 80 and 72 columns in view, the view can start no further right than 80
    // - 72 + 1 = 9.
    const int last = std::max(1, Document(pc).settings.lineLength - columns + 1);
    st.viewFirstCol = int16_t(std::clamp(st.viewFirstCol + n, 1, last));
    st.viewLastCol = int16_t(st.viewFirstCol + columns);
}

void EdShowCursor(Machine& pc) {
    EditorState& st = EdState(pc);
    const int lines = ViewLines(pc), columns = ViewColumns(pc), half = std::max(1, lines / 2);
    while (st.cursorLine < st.viewFirstLine) st.viewFirstLine = int16_t(std::max(0, st.viewFirstLine - half));
    while (st.cursorLine > st.viewFirstLine + lines - 1) st.viewFirstLine = int16_t(st.viewFirstLine + half);
    st.viewLastLine = int16_t(st.viewFirstLine + lines - 1);
    // cursorCol counts from the line's own start, so a continuation line's indent is added to get
    // the column that the view is measured in.
    const int shown = EdLineIndent(pc, EdLineAt(pc, st.cursorLine)) + st.cursorCol;
    while (shown < st.viewFirstCol) st.viewFirstCol = int16_t(std::max(1, st.viewFirstCol - 10));
    while (shown > st.viewFirstCol + columns - 1) st.viewFirstCol = int16_t(st.viewFirstCol + 10);
    st.viewLastCol = int16_t(st.viewFirstCol + columns);
}

}  // namespace memo
