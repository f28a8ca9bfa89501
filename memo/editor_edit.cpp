// memo/editor_edit.cpp: editing at the form editor's cursor: typing, splitting and joining lines,
// word wrap at the field's width, paragraph re-flow and deletion.
#include <algorithm>

#include "memo/editbuf.h"
#include "memo/editor.h"

namespace memo {

namespace {

using machine::Machine;

// Re-flowing stops after this many joins in one go, whatever the text holds.
constexpr int kReflowSteps = 2000;

const MemoField& FieldOf(Machine& pc, const EdLine& l) {
    return Document(pc).fields[size_t(std::clamp(l.field, 0, kMaxFields - 1))];
}

// The last column a line's text may reach: the field's width from its text column on the label
// line, from the line's start elsewhere; at least one character of text always fits.
int LineLimit(Machine& pc, const EdLine& l) {
    const int d = l.label ? FieldOf(pc, l).textColumn : 0;
    return std::max(EdState(pc).fieldWidth + d, EdFirstTextColumn(l));
}

bool TooLong(Machine& pc, const EdLine& l) { return l.field >= 0 && EdVisibleLength(l.text) > LineLimit(pc, l); }

size_t TextStart(const EdLine& l) { return l.label ? l.open + 1 : 0; }
size_t TextEnd(const EdLine& l) { return l.close != std::string::npos ? l.close : l.text.size(); }

bool EndsWithMark(std::string_view s) { return !s.empty() && s.back() == FieldMark; }

// Where a line that is too long is split: before the word the limit falls in, or at the limit
// when that word is longer than the field.
size_t SplitPlace(Machine& pc, const EdLine& l) {
    const size_t cut = EdIndexOfColumn(l, LineLimit(pc, l) + 1);
    const size_t word = size_t(textkit::StrPrevWord(l.text, int(cut + 1))) - 1;
    return word <= TextStart(l) ? cut : word;
}

// Text put in at a place of the cursor's line; false (nothing changed) when the line or the
// block has no room for it.
bool InsertAt(Machine& pc, size_t at, std::string_view s) {
    EditorState& st = EdState(pc);
    std::string text = EdGetLine(pc, st.cursorLine);
    text.insert(std::min(at, text.size()), s);
    return EdSetLine(pc, st.cursorLine, text);
}

void Refuse(Machine& pc) { Editor(pc).beepPending = true; }

}  // namespace

void EdPadLine(Machine& pc, int n) {
    if (n <= 0) return;
    const EdLine l = EdLineAt(pc, EdState(pc).cursorLine);
    InsertAt(pc, TextEnd(l), std::string(size_t(n), ' '));
}

void EdPadToCursor(Machine& pc, int extra) {
    const EditorState& st = EdState(pc);
    EdPadLine(pc, st.cursorCol - extra - EdVisibleLength(EdGetLine(pc, st.cursorLine)));
}

bool EdWrapLine(Machine& pc) {
    EditorState& st = EdState(pc);
    const EdLine l = EdLineAt(pc, st.cursorLine);
    if (!TooLong(pc, l)) return false;
    const size_t p = SplitPlace(pc, l);
    const size_t cursorAt = EdIndexOfColumn(l, st.cursorCol);
    const std::string head = l.text.substr(0, p), tail = l.text.substr(p);
    if (!EdInsertLine(pc, st.cursorLine + 1, tail)) return false;
    EdSetLine(pc, st.cursorLine, head);
    if (cursorAt >= p) {
        if (st.cursorLine < kEditorLines - 1) {
            ++st.cursorLine;
            st.cursorCol = int16_t(std::max<int>(1, EdColumnOfIndex(tail, cursorAt - p)));
        } else {
            st.cursorCol = int16_t(EdLocateLine(pc));
        }
    }
    EdShowCursor(pc);
    return true;
}

bool EdJoinNext(Machine& pc, bool wrapAfter) {
    EditorState& st = EdState(pc);
    if (st.cursorLine + 1 >= st.bufferLines) return false;
    EdLine l = EdLineAt(pc, st.cursorLine);
    const std::string joined = l.text + EdGetLine(pc, st.cursorLine + 1);
    if (joined.size() > 253) {
        // Too long for one line: split again where the field's width ends.
        l.text = joined;
        if (l.close == std::string::npos) l.close = joined.find(FieldMark, TextStart(l));
        const size_t p = SplitPlace(pc, l);
        const size_t headSize = EdGetLine(pc, st.cursorLine).size();
        // The line that shrinks first, so the block never needs more room than it has.
        if (p <= headSize) EdSetLine(pc, st.cursorLine, joined.substr(0, p));
        EdSetLine(pc, st.cursorLine + 1, joined.substr(p));
        if (p > headSize) EdSetLine(pc, st.cursorLine, joined.substr(0, p));
    } else {
        EdDeleteLine(pc, st.cursorLine + 1);
        EdSetLine(pc, st.cursorLine, joined);
    }
    return wrapAfter && EdWrapLine(pc);
}

void EdReflow(Machine& pc) {
    EditorState& st = EdState(pc);
    const EditorState kept = st;
    const auto nextLine = [&] { return EdGetLine(pc, st.cursorLine + 1); };
    // A line with nothing but the closing mark is an empty line too.
    const auto emptyText = [](const std::string& s) { return s.empty() || s == std::string(1, FieldMark); };
    const auto paragraphGoesOn = [&] {
        const std::string next = nextLine();
        return !emptyText(next) && next[0] != ' ';
    };
    EdLine l = EdLineAt(pc, st.cursorLine);
    if (l.text.empty() || st.cursorLine + 1 >= st.bufferLines || EndsWithMark(l.text) || l.field < 0) return;
    if (!TooLong(pc, l) && !(Document(pc).rewrapPending && paragraphGoesOn())) return;
    for (int step = 0; step < kReflowSteps && st.cursorLine + 1 < st.bufferLines; ++step) {
        l = EdLineAt(pc, st.cursorLine);
        // A blank between the words that come together, unless the line has no text yet.
        if (TextEnd(l) > TextStart(l) && l.text.back() != ' ') EdPadLine(pc, 1);
        const int16_t here = st.cursorLine, col = st.cursorCol;
        st.cursorCol = 1;
        const bool split = EdJoinNext(pc, true);
        st.cursorLine = here, st.cursorCol = col;
        if (split) ++st.cursorLine;
        l = EdLineAt(pc, st.cursorLine);
        const std::string next = nextLine();
        if (emptyText(next) || EndsWithMark(l.text) || (next[0] == ' ' && !TooLong(pc, l))) break;
    }
    st.cursorLine = kept.cursorLine;
    st.cursorCol = kept.cursorCol;
    st.viewFirstLine = kept.viewFirstLine;
    st.viewLastLine = kept.viewLastLine;
    st.viewFirstCol = kept.viewFirstCol;
    st.viewLastCol = kept.viewLastCol;
}

void EdDeleteChar(Machine& pc) {
    EditorState& st = EdState(pc);
    EdPadToCursor(pc, 1);
    const EdLine l = EdLineAt(pc, st.cursorLine);
    const size_t at = EdIndexOfColumn(l, st.cursorCol);
    if (at == l.close) return;
    if (at >= l.text.size()) {
        EdJoinNext(pc, true);
    } else {
        std::string text = l.text;
        text.erase(at, 1);
        EdSetLine(pc, st.cursorLine, text);
    }
    EdReflow(pc);
}

void EdInsertText(Machine& pc, std::string_view s) {
    EditorState& st = EdState(pc);
    EdPadToCursor(pc, 1);
    const EdLine l = EdLineAt(pc, st.cursorLine);
    if (!InsertAt(pc, EdIndexOfColumn(l, st.cursorCol), s)) return Refuse(pc);
    st.cursorCol = int16_t(st.cursorCol + s.size());
    if (EdWrapLine(pc)) EdReflow(pc);
    EdShowCursor(pc);
}

void EdTypeChar(Machine& pc, char ch) {
    EditorState& st = EdState(pc);
    EdLine l = EdLineAt(pc, st.cursorLine);
    if (!Editor(pc).insertMode && st.cursorCol <= EdVisibleLength(l.text)) {
        std::string text = l.text;
        text[EdIndexOfColumn(l, st.cursorCol)] = ch;
        EdSetLine(pc, st.cursorLine, text);
        EdCursorRight(pc);
        st.changed = true;
        return EdShowCursor(pc);
    }
    EdPadToCursor(pc, 1);
    l = EdLineAt(pc, st.cursorLine);
    std::string shown = textkit::StrStrip(l.text, FieldMark);
    if (textkit::StrNextWord(shown, st.cursorCol) == st.viewLastCol + 1 && st.cursorLine == st.viewLastLine) {
        return Refuse(pc);
    }
    if (!InsertAt(pc, EdIndexOfColumn(l, st.cursorCol), std::string(1, ch))) return Refuse(pc);
    ++st.cursorCol;
    EdWrapLine(pc);
    EdReflow(pc);
    // After a re-flow the cursor keeps to its line.
    st.cursorCol = int16_t(std::min<int>(st.cursorCol, EdLocateLine(pc) + 1));
    st.changed = true;
    EdShowCursor(pc);
}

void EdSplitLine(Machine& pc) {
    EditorState& st = EdState(pc);
    // The cursor goes no further than the last line it can reach.
    if (st.cursorLine >= kEditorLines - 1) return Refuse(pc);
    EdPadToCursor(pc, 1);
    const EdLine l = EdLineAt(pc, st.cursorLine);
    const size_t at = EdIndexOfColumn(l, st.cursorCol);
    if (!EdInsertLine(pc, st.cursorLine + 1, l.text.substr(at))) return Refuse(pc);
    EdSetLine(pc, st.cursorLine, l.text.substr(0, at));
    EdCursorDown(pc);
    st.changed = true;
    EdShowCursor(pc);
}

void EdDeleteToFieldEnd(Machine& pc) {
    EditorState& st = EdState(pc);
    const EdLine l = EdLineAt(pc, st.cursorLine);
    if (st.cursorLine >= kEditorLines - 1 && st.cursorCol > LineLimit(pc, l) + 1) return;
    EdPadToCursor(pc, 1);
    const EdLine padded = EdLineAt(pc, st.cursorLine);
    const size_t at = EdIndexOfColumn(padded, st.cursorCol);
    while (padded.close == std::string::npos && st.cursorLine + 1 < st.bufferLines &&
           EdLineAt(pc, st.cursorLine + 1).close == std::string::npos) {
        EdDeleteLine(pc, st.cursorLine + 1);
    }
    if (padded.close == std::string::npos) EdDeleteLine(pc, st.cursorLine + 1);
    EdSetLine(pc, st.cursorLine, padded.text.substr(0, at) + std::string(1, FieldMark));
    st.changed = true;
}

}  // namespace memo
