// memo/editor.h: the form editor: the user fills in the fields of the edit buffer on the screen,
// with word wrap at each field's width, paragraph re-flow, dates, the time and the calendar; the
// command keys go back to the command loop.
//
// The edit buffer is a text list in which every field's text stands between two FieldMarks: the
// opening one after the label on the label line, the closing one at the end of its last line.
// Columns count the characters shown (marks skipped) from 1; on a label line they count from the
// line's start, on a field's other lines from its text, which is shown indented by the field's
// text column.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/machine/machine.h"
#include "textkit/strings.h"

namespace memo {

// The cursor and the view reach lines 0 to 179.
constexpr int16_t kEditorLines = 180;

struct EditorState {
    int16_t fieldWidth = 0;      // the current field's width, or the line length outside fields
    int16_t bufferLines = 0;
    machine::FarPtr buffer;
    int16_t viewFirstCol = 1, viewFirstLine = 0;
    int16_t viewLastCol = 1, viewLastLine = 0;
    int16_t cursorCol = 1, cursorLine = 0;
    int16_t currentField = -1;
    bool changed = false;
};

struct EditorUnit {
    EditorState state;
    textkit::TextRect window{3, 3, 23, 78};   // the main window: top, left, bottom, right
    bool insideShape = false;                 // the pointer has the shape for inside the window
    // One run of the editor.
    bool insertMode = true;
    bool beepPending = false;
};

EditorUnit& Editor(machine::Machine& pc);
EditorState& EdState(machine::Machine& pc);

// Default settings, no re-wrap pending.
void EdInit(machine::Machine& pc);
// A newly loaded document: cursor and view at its start, no field current, nothing changed.
void EdReset(machine::Machine& pc);
// The editor on the EditBuffer until a command key; that key, and where the mouse was.
uint16_t EdRun(machine::Machine& pc, int16_t& mouseCol, int16_t& mouseRow);
uint16_t EdEditLoop(machine::Machine& pc, EditorState& state, int16_t& mouseCol, int16_t& mouseRow, uint8_t originRow,
                    uint8_t originCol);
// The other of the two pointer shapes (inside or outside the main window).
void EdTogglePointer(machine::Machine& pc);
// A key (as typed) or the mouse buttons; the pointer changes its shape across the window's border.
uint16_t EdWaitInput(machine::Machine& pc, int16_t& mouseCol, int16_t& mouseRow, bool showMouse, bool waitRelease);

// ---- the buffer's lines ----

// Where a line stands among the fields.
struct EdLine {
    int field = -1;                 // the field it belongs to, -1 outside every field
    bool label = false;             // the field's label line, with its opening mark
    size_t open = std::string::npos, close = std::string::npos;   // the marks' places in the line
    std::string text;               // the line as the buffer holds it
};

EdLine EdLineAt(machine::Machine& pc, int line);
int EdFieldAt(machine::Machine& pc, int line);
// The cursor's line: its visible length + 1.
int EdLocateLine(machine::Machine& pc);
int EdVisibleLength(std::string_view line);
// Columns and places in a line: a column falling on a closing mark is taken before it, one past
// an opening mark after it.
size_t EdIndexOfColumn(const EdLine& line, int col);
int EdColumnOfIndex(std::string_view line, size_t index);
int EdLineIndent(machine::Machine& pc, const EdLine& line);
// The first column of the line's text.
int EdFirstTextColumn(const EdLine& line);

std::string EdGetLine(machine::Machine& pc, int line);
// Replaces, adds (as line n) or removes a line, moving the rest of the block; false when the
// block has no room for it.
bool EdSetLine(machine::Machine& pc, int line, std::string_view text);
bool EdInsertLine(machine::Machine& pc, int line, std::string_view text);
void EdDeleteLine(machine::Machine& pc, int line);
// Moves the block's bytes from offset on by n: right to open room, left to close it.
bool EdOpenGap(machine::Machine& pc, size_t offset, size_t n);
void EdCloseGap(machine::Machine& pc, size_t offset, size_t n);

// ---- editing at the cursor ----

void EdPadLine(machine::Machine& pc, int n);
void EdPadToCursor(machine::Machine& pc, int extra);
bool EdWrapLine(machine::Machine& pc);
bool EdJoinNext(machine::Machine& pc, bool wrapAfter);
void EdReflow(machine::Machine& pc);
void EdDeleteChar(machine::Machine& pc);
void EdInsertText(machine::Machine& pc, std::string_view s);
void EdTypeChar(machine::Machine& pc, char ch);
void EdSplitLine(machine::Machine& pc);
void EdDeleteToFieldEnd(machine::Machine& pc);

// ---- moving ----

void EdCursorRight(machine::Machine& pc);
void EdCursorLeft(machine::Machine& pc);
bool EdCursorDown(machine::Machine& pc);
bool EdCursorUp(machine::Machine& pc);
void EdNextField(machine::Machine& pc);
void EdPrevField(machine::Machine& pc);
void EdScrollLines(machine::Machine& pc, int n);
void EdScrollColumns(machine::Machine& pc, int n);
void EdShowCursor(machine::Machine& pc);

}  // namespace memo
