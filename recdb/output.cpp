// recdb/output.cpp: word wrap, "<More>" paging and the pause of the output window.
#include "recdb/output.h"

#include <algorithm>
#include <string>

#include "platform/runtime/input.h"
#include "recdb/console.h"
#include "recdb/crit.h"
#include "recdb/input.h"
#include "recdb/settings.h"

namespace recdb {

namespace {

using machine::Machine;

// Writes text to the output window with word wrap and stops at a prompt when enough lines have
// gone by. DbOutWrapped calls DbMorePrompt before each piece of a text; the count is kept in the
// machine's state and runs on across calls until DbMoreReset, which a new listing has to call
// first. The other functions set up the output window, row 20 and the input area, and time a short
// pause.
constexpr uint8_t kMoreAttr = 0x3F;
constexpr uint32_t kPauseTicks = 30;
constexpr uint32_t kTicksPerDay = 0x1800B0;   // the count goes back to 0 at midnight
// Four characters, which is why continuation lines get base - 4.
constexpr char kMarker[] = "\xAF   ";

DbOutputState& Out(Machine& pc) { return pc.State<DbOutputState>(); }

// Where to cut a part that fills its width: the last blank at or before position width (not at
// 0), which is dropped; without one the part keeps every character.
size_t CutAt(std::string_view rest, size_t width) {
    // The min keeps the index inside a part of exactly width characters. A blank at position width
    // itself lets the full width be kept.
    for (size_t k = std::min(width, rest.size() - 1); k >= 1; --k) {
        if (rest[k] == ' ') return k;
    }
    return width;
}

}  // namespace

int DbOutWrapped(Machine& pc, std::string_view text, int base, int firstWidth, int threshold) {
    size_t i = 0;
    bool first = true;
    while (i < text.size()) {
        if (DbMorePrompt(pc, threshold) != 0) return 1;
        // With base 77 a continuation gets 73 characters. The floor of 1 makes sure that each cut
        // moves forward and the loop ends.
        const auto width = size_t(std::max(first ? firstWidth : base - 4, 1));
        first = false;
        const std::string_view rest = text.substr(i);
        if (rest.size() < width) {
            ConWrite(pc, rest);
            break;
        }
        const size_t cut = CutAt(rest, width);
        ConWrite(pc, rest.substr(0, cut));
        ConWrite(pc, "\r\n");
        for (i += cut; i < text.size() && text[i] == ' ';) ++i;
        const uint8_t attr = ConAttr(pc);
        ConTextAttr(pc, uint8_t(Db(pc).markerColour));
        ConWrite(pc, kMarker);
        ConTextAttr(pc, attr);
    }
    // An empty text comes straight here: one line end, no prompt and no count.
    ConWrite(pc, "\r\n");
    return 0;
}

int DbMorePrompt(Machine& pc, int threshold) {
    DbOutputState& s = Out(pc);
    if (s.nonStop != 0) return 0;
    // Compared before it is raised: after a reset, threshold 16 lets 16 calls pass and the 17th
    // prompts.
    if (s.lineCount++ < threshold) return 0;
    const auto row = ConGetText(pc, 1, 20, 80, 20);
    const ConView view = ConSaveView(pc);
    ConClearArea(pc, 1, 20, 80, 20, kMoreAttr);
    ConWrite(pc, "    <More>      ESC to Abort     N for Non-Stop     Any Other Key Continues");
    DbBeep(pc);
    DbReadKey(pc);
    const uint8_t ch = LastKey(pc).ch;
    ConPutText(pc, 1, 20, 80, 20, row);
    ConRestoreView(pc, view);
    s.lineCount = 0;
    s.nonStop = UpperAscii(char(ch)) == 'N' ? 1 : 0;
    return ch == 0x1B ? 1 : 0;
}

void DbMoreReset(Machine& pc) {
    DbOutputState& s = Out(pc);
    s.lineCount = 0;
    s.nonStop = 0;
}

void DbSelectOutput(Machine& pc) {
    ConWindow(pc, 2, 2, 80, 18);
    ConTextAttr(pc, uint8_t(Db(pc).outputColour));
    ConGotoXY(pc, 1, 17);
}

int DbOutputLine(Machine& pc, std::string_view text, int threshold) {
    const ConView view = ConSaveView(pc);
    // When the output window is already current, its cursor and colour are used as they stand.
    const bool elsewhere = view.left != 2 || view.top != 2 || view.right != 80 || view.bottom != 18;
    if (elsewhere) DbSelectOutput(pc);
    const int escaped = DbOutWrapped(pc, text, 77, 77, threshold);
    if (elsewhere) ConRestoreView(pc, view);
    return escaped;
}

void DbRowText(Machine& pc, int left, int right, uint8_t attr, std::string_view text) {
    ConClearArea(pc, left, 20, right, 20, attr);
    // Scrolling is off so that a text reaching the last column does not scroll the one-row window.
    ConSetScroll(pc, false);
    ConWrite(pc, text);
    ConSetScroll(pc, true);
}

void DbClearInputArea(Machine& pc) { ConClearArea(pc, 2, 21, 80, 24, uint8_t(Db(pc).inputColour)); }

void DbPause(Machine& pc) {
    const uint32_t start = rt::Ticks(pc);
    for (;;) {
        const uint32_t now = rt::Ticks(pc);
        // A pause that began just before midnight counts on across the wrap of the tick count.
        const uint32_t elapsed = now >= start ? now - start : now + kTicksPerDay - start;
        if (elapsed >= kPauseTicks || rt::KeyPressed(pc)) return;
    }
}

}  // namespace recdb
