// jacket/msgbox.cpp: the centred message box every screen of SLEEVIX2 uses, its drop shadow, and
// the saved screen rectangles behind boxes and dialogs.
#include <algorithm>

#include "jacket/keys.h"
#include "jacket/shell.h"
#include "textkit/timer.h"
#include "textkit/video.h"

namespace jacket {

using machine::Machine;

namespace {
// Sizes a box to its text, saves the screen, draws the box with its prompt, and waits for the kind
// of answer asked for. ShellMessageBox returns nothing: callers read the answer from the shared
// KeyState afterwards. ShellState has one saved screen and cursor place for message boxes, so a
// second box overwrites what the first one saved.
constexpr uint8_t kShadowAttr = 0x08;
constexpr uint8_t kMonoBoxColour = 0x70;
constexpr uint8_t kEscChar = 0x1B;

// The prompt row's wait: a key, or Y, N or Esc for the question.
void AwaitAnswer(Machine& pc, uint8_t kind, uint8_t prompt) {
    KeyState& keys = Keys(pc);
    if (kind == kMsgYesNo) {
        textkit::VidWriteKeep(pc, prompt, 32, "Press Y or N:");
        textkit::VidGotoRC(pc, prompt, 46);
        do {
            KbdReadShared(pc);
            // Stored back in upper case, so callers need only compare Keys(pc).ch with 'Y' or 'N'.
            keys.ch = KbdUpper(keys.ch);
        } while (keys.ch != 'Y' && keys.ch != 'N' && keys.ch != kEscChar);
        return;
    }
    if (kind == kMsgBeepKey) textkit::SndTwoTone(pc);
    textkit::VidWriteKeep(pc, prompt, 26, "Press any key to continue. . .");
    textkit::VidGotoRC(pc, prompt, 56);
    KbdReadShared(pc);
}

}  // namespace

void SavedRect::Save(Machine& pc, uint8_t row, uint8_t col, uint8_t height, uint8_t width) {
    cells.assign(textkit::VidSaveSize(height, width), 0);
    textkit::VidSaveRect(pc, row, col, height, width, cells);
}

void SavedRect::Restore(Machine& pc, uint8_t row, uint8_t col) const {
    // With nothing saved this does nothing. The cells are kept, so the same rectangle can be
    // restored again.
    if (!cells.empty()) textkit::VidRestoreRect(pc, row, col, cells);
}

void ShellMessageBox(Machine& pc, const MsgLines& lines, uint8_t kind, uint8_t colour) {
    ShellState& sh = Shell(pc);
    if (!sh.colour) colour = kMonoBoxColour;
    int last = 1;
    size_t longest = 0;
    for (int i = 1; i <= 6; ++i) {
        // Finds the last line with text; blank lines before it still take a row, while those after
        // it add no height.
        if (!lines[size_t(i - 1)].empty()) last = i;
    }
    for (int i = 1; i <= last; ++i) longest = std::max(longest, lines[size_t(i - 1)].size());
    // One line gives height 7 and top 10: frame, blank, text on row 12, blank, prompt on row 14,
    // blank, frame. A text of 23 gives width 29 and left 26.
    const int width = int(longest) + 6, height = last + 6;
    const int top = 10 - last / 2, left = (80 - width) / 2 + 1;
    // The whole screen is saved, because the shadow falls outside the box.
    sh.boxScreen.SaveScreen(pc);
    sh.boxCursorRow = textkit::VidCursorRow(pc);
    sh.boxCursorCol = textkit::VidCursorCol(pc);
    textkit::VidBox(pc, uint8_t(top), uint8_t(left), uint8_t(height), uint8_t(width), colour, colour, kDoubleFrame);
    if (sh.colour) ShellBoxShadow(pc, uint8_t(top), uint8_t(left), uint8_t(height), uint8_t(width));
    for (int i = 1; i <= last; ++i) {
        const std::string_view line = lines[size_t(i - 1)];
        textkit::VidWriteKeep(pc, uint8_t(top + 1 + i), uint8_t((79 - int(line.size())) / 2 + 1), line);
    }
    const uint8_t prompt = uint8_t(top + height - 3);
    if (kind == kMsgPleaseWait) {
        textkit::VidWriteKeep(pc, prompt, 33, "Please Wait. . .");
        textkit::VidGotoRC(pc, prompt, 50);
        // Returns with the box still showing and without reading a key.
        return;
    }
    AwaitAnswer(pc, kind, prompt);
    sh.boxScreen.RestoreScreen(pc);
    textkit::VidGotoRC(pc, sh.boxCursorRow, sh.boxCursorCol);
}

// Two columns right of the box and one row under it, each only as far as the screen goes.
void ShellBoxShadow(Machine& pc, uint8_t row, uint8_t col, uint8_t height, uint8_t width) {
    const int right = col + width - 1, bottom = row + height - 1;
    if (right < 80) {
        // The strip starts one row below the box top, so at most 25 - row rows are left for it.
        const int rows = std::min<int>(height, 25 - row);
        textkit::VidFillAttr(pc, uint8_t(row + 1), uint8_t(right + 1), uint8_t(std::max(rows, 0)),
                             uint8_t(std::min(2, 80 - right)), kShadowAttr);
    }
    if (bottom < 25) {
        textkit::VidFillAttr(pc, uint8_t(bottom + 1), uint8_t(col + 1), 1, uint8_t(std::min<int>(width, 80 - col)),
                             kShadowAttr);
    }
}

}  // namespace jacket
