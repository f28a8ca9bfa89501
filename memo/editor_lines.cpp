// memo/editor_lines.cpp: the form editor's view of the edit buffer: which field a line belongs to,
// columns and places in a line, and lines replaced, added and removed in place in the block.
#include <algorithm>

#include "memo/editbuf.h"
#include "memo/editor.h"

namespace memo {

namespace {

using machine::Machine;

// The place of line n's length byte (the FFh for n past the last line).
size_t LineOffset(std::span<const uint8_t> block, int n) {
    size_t at = 0;
    for (int i = 0; i < n && at < block.size() && block[at] != textkit::kListEnd; ++i) at += 1 + block[at];
    return at;
}

// The place of the end byte itself; the gap routines add 1 so that it moves along with the tail.
size_t EndOffset(std::span<const uint8_t> block) {
    size_t at = 0;
    while (at < block.size() && block[at] != textkit::kListEnd) at += 1 + block[at];
    return at;
}

int MarksIn(std::string_view s) { return int(std::count(s.begin(), s.end(), FieldMark)); }

// bufferLines is a kept count that EdSetLine and EdDeleteLine trust as their bound, so it must be
// refreshed whenever a line is added or removed.
void Recount(Machine& pc) { EdState(pc).bufferLines = int16_t(textkit::ListCount(EditBufferView(pc))); }

}  // namespace

std::string EdGetLine(Machine& pc, int line) { return textkit::ListGet(EditBufferView(pc), uint16_t(std::max(line, 0))); }

// Marks alternate between opening and closing a field's text, so the count of marks before a line
// tells whether it starts inside a field and in which one.
EdLine EdLineAt(Machine& pc, int line) {
    const auto block = EditBufferView(pc);
    int marks = 0;
    size_t at = 0;
    for (int i = 0; i < line && at < block.size() && block[at] != textkit::kListEnd; ++i) {
        marks += MarksIn(std::string_view(reinterpret_cast<const char*>(block.data() + at + 1), block[at]));
        at += 1 + block[at];
    }
    EdLine l;
    l.text = EdGetLine(pc, line);
    // Three marks before the line mean field 0 is closed and field 1 is open: (3 - 1) / 2 = 1.
    if (marks % 2 == 1) l.field = (marks - 1) / 2;
    for (size_t i = 0; i < l.text.size(); ++i) {
        if (l.text[i] != FieldMark) continue;
        if (marks % 2 == 0) {
            l.open = i;
            l.label = true;
            l.field = marks / 2;
        } else if (l.close == std::string::npos) {
            l.close = i;
        }
        ++marks;
    }
    return l;
}

int EdFieldAt(Machine& pc, int line) { return EdLineAt(pc, line).field; }

// A mark takes a byte in the line but no column on the screen.
int EdVisibleLength(std::string_view line) { return int(line.size()) - MarksIn(line); }

int EdLocateLine(Machine& pc) { return EdVisibleLength(EdGetLine(pc, EdState(pc).cursorLine)) + 1; }

// Columns count from 1. With "N:", a mark, "xy" and a mark, column 4 gives index 4, the "y".
// Column 5 and beyond stop at the closing mark, index 5, so they never reach what follows the
// field.
size_t EdIndexOfColumn(const EdLine& line, int col) {
    int shown = 0;
    for (size_t i = 0; i < line.text.size(); ++i) {
        if (line.text[i] == FieldMark) {
            if (i == line.open) continue;
            return i;
        }
        if (shown >= col - 1) return i;
        ++shown;
    }
    return line.text.size();
}

// The way back from EdIndexOfColumn: in the same line index 4 has one mark before it, so 1 + 4 - 1
// = 4.
int EdColumnOfIndex(std::string_view line, size_t index) {
    index = std::min(index, line.size());
    return 1 + int(index) - MarksIn(line.substr(0, index));
}

int EdFirstTextColumn(const EdLine& line) { return line.label ? EdColumnOfIndex(line.text, line.open + 1) : 1; }

int EdLineIndent(Machine& pc, const EdLine& line) {
    if (line.field < 0 || line.field >= Document(pc).fieldCount || line.label) return 0;
    return Document(pc).fields[size_t(line.field)].textColumn;
}

// Moves everything from offset up by n bytes, end byte included. On false nothing has moved; the
// new bytes are left for the caller to fill.
bool EdOpenGap(Machine& pc, size_t offset, size_t n) {
    const auto block = EditBufferView(pc);
    const size_t used = EndOffset(block) + 1;
    if (used + n > kEditLimit || offset > used) return false;
    // The ranges overlap and the target lies higher, so copying must start from the back.
    std::copy_backward(block.begin() + std::ptrdiff_t(offset), block.begin() + std::ptrdiff_t(used),
                       block.begin() + std::ptrdiff_t(used + n));
    return true;
}

void EdCloseGap(Machine& pc, size_t offset, size_t n) {
    const auto block = EditBufferView(pc);
    const size_t used = EndOffset(block) + 1;
    if (offset + n > used) return;
    std::copy(block.begin() + std::ptrdiff_t(offset + n), block.begin() + std::ptrdiff_t(used),
              block.begin() + std::ptrdiff_t(offset));
}

bool EdSetLine(Machine& pc, int line, std::string_view text) {
    if (text.size() > kMaxLine || line < 0 || line >= EdState(pc).bufferLines) return false;
    const auto block = EditBufferView(pc);
    const size_t at = LineOffset(block, line);
    const size_t old = block[at];
    // The block must be shifted while the old length byte still stands, because EndOffset walks by
    // those bytes. The text must not point into the block, as it is copied only after the shift.
    if (text.size() > old && !EdOpenGap(pc, at + 1 + old, text.size() - old)) return false;
    if (text.size() < old) EdCloseGap(pc, at + 1 + text.size(), old - text.size());
    block[at] = uint8_t(text.size());
    std::copy(text.begin(), text.end(), block.begin() + std::ptrdiff_t(at + 1));
    return true;
}

bool EdInsertLine(Machine& pc, int line, std::string_view text) {
    if (text.size() > kMaxLine) return false;
    const auto block = EditBufferView(pc);
    // A line number past the last stops at the end byte, so the new line is appended there.
    const size_t at = LineOffset(block, line);
    if (!EdOpenGap(pc, at, 1 + text.size())) return false;
    block[at] = uint8_t(text.size());
    std::copy(text.begin(), text.end(), block.begin() + std::ptrdiff_t(at + 1));
    Recount(pc);
    return true;
}

void EdDeleteLine(Machine& pc, int line) {
    if (line < 0 || line >= EdState(pc).bufferLines) return;
    const auto block = EditBufferView(pc);
    const size_t at = LineOffset(block, line);
    EdCloseGap(pc, at, 1 + size_t(block[at]));
    Recount(pc);
}

}  // namespace memo
