// textkit/scrollbar.cpp: the scroll bars: drawing, the thumb's place for a value, and clicks.
#include "textkit/scrollbar.h"

#include <algorithm>
#include <array>

#include "textkit/input.h"
#include "textkit/video.h"

namespace textkit {

namespace {

using machine::Machine;

// Each bar is a line of cells with an arrow at either end of a track, and Axis lets one set of
// routines serve rows and columns alike. An init call comes first: it fixes the track's ends and
// leaves no thumb. SetPos or a reset then gives the thumb its place, and Draw paints the whole
// bar. Click compares the mouse with those same cells and returns a key for the caller to act on,
// or hands over to Drag, which changes the value itself. The key set's kind is shared by the bars
// through the machine's state.
constexpr std::array<std::array<uint16_t, 4>, 2> kScrollKeys = {{
    {0x4800, 0x4900, 0x5100, 0x5000},   // vertical: Up, PgUp, PgDn, Down
    {0x4B00, 0x7300, 0x7400, 0x4D00},   // horizontal: Left, Ctrl+Left, Ctrl+Right, Right
}};
constexpr uint8_t kArrowAttr = 0x04, kTrackAttr = 0x74, kThumbAttr = 0x7C;
constexpr uint8_t kTrack = 0xB0, kThumb = 0xB2;
constexpr uint8_t kUp = 0x1E, kDown = 0x1F, kLeftArrow = 0x11, kRightArrow = 0x10;

struct ScrollState {
    uint8_t kind = 0;   // the kind of the last init holds for every bar
};

// One bar seen along its length: positions are rows (vertical) or columns (horizontal).
struct Axis {
    bool vertical;
    int first(const TextScrollBar& b) const { return vertical ? b.top : b.left; }
    int last(const TextScrollBar& b) const { return vertical ? b.bottom : b.right; }
    int across(const TextScrollBar& b) const { return vertical ? b.left : b.top; }
    void Put(Machine& pc, const TextScrollBar& b, int at, uint8_t attr, uint8_t ch) const {
        if (vertical) VidPutChar(pc, uint8_t(at), b.left, attr, ch);
        else VidPutChar(pc, b.top, uint8_t(at), attr, ch);
    }
    // Where the mouse is along the bar, or -1000 when it is not in the bar's line.
    int Mouse(Machine& pc, const TextScrollBar& b) const {
        const InputState& in = Input(pc);
        if ((vertical ? in.mouseCol : in.mouseRow) != across(b)) return -1000;
        return vertical ? in.mouseRow : in.mouseCol;
    }
    // Ignores the other coordinate, so a drag goes on when the mouse strays off the bar's line.
    int MouseAlong(Machine& pc) const { return vertical ? Input(pc).mouseRow : Input(pc).mouseCol; }
};

// The arrows lie one cell outside first and last. The thumb goes on last because the loop paints
// the track over its cell.
void Draw(Machine& pc, const TextScrollBar& bar, Axis a, uint8_t firstArrow, uint8_t secondArrow) {
    a.Put(pc, bar, a.first(bar) - 1, kArrowAttr, firstArrow);
    for (int at = a.first(bar); at <= a.last(bar); ++at) a.Put(pc, bar, at, kTrackAttr, kTrack);
    a.Put(pc, bar, a.last(bar) + 1, kArrowAttr, secondArrow);
    if (bar.thumb != -1) a.Put(pc, bar, bar.thumb, kThumbAttr, kThumb);
}

void SetPos(Machine& pc, int16_t value, int16_t max, TextScrollBar& bar, Axis a) {
    // With no track there is no cell for a thumb, and the clamp below would get an upper limit
    // under its lower one.
    if (bar.trackLength <= 0) return;
    if (bar.thumb != -1) a.Put(pc, bar, bar.thumb, kTrackAttr, kTrack);
    const int64_t range = int64_t(max) + 1;
    // Rounds to the nearest cell: value 50 of max 99 on a track of 10 gives (500 + 50) / 100 = 5,
    // the sixth cell. A max of -1 makes the range 0 and must not reach the division.
    int64_t pos = range == 0 ? 0 : (int64_t(value) * bar.trackLength + range / 2) / range;
    // Rounding can step past the end: value 99 in the same bar gives 1040 / 100 = 10, which is
    // held to 9.
    pos = std::clamp<int64_t>(pos, 0, bar.trackLength - 1);
    bar.thumb = int16_t(a.first(bar) + pos);
    a.Put(pc, bar, bar.thumb, kThumbAttr, kThumb);
}

// The thumb follows the mouse while the left button is held; the value follows the thumb.
void Drag(Machine& pc, int16_t& value, int16_t max, TextScrollBar& bar, Axis a) {
    InputState& in = Input(pc);
    const int start = a.MouseAlong(pc);
    int last = start;
    PointerShow(pc);
    while ((in.buttons & kButtonLeft) != 0) {
        PointerState(pc, in.buttons, in.mouseCol, in.mouseRow);
        const int now = a.MouseAlong(pc);
        // Off the track the thumb waits and last keeps its old place, so the next step is measured
        // from the last cell used.
        if (now == last || now < a.first(bar) || now > a.last(bar)) continue;
        PointerHide(pc);
        a.Put(pc, bar, bar.thumb, kTrackAttr, kTrack);
        bar.thumb = int16_t(std::clamp(bar.thumb + (now - last), a.first(bar), a.last(bar)));
        a.Put(pc, bar, bar.thumb, kThumbAttr, kThumb);
        PointerShow(pc);
        last = now;
    }
    // A thumb let go where it was picked up leaves the value alone, since recomputing it from a
    // cell would lose precision. Otherwise this reverses SetPos: cell 5 of 10 with max 99 gives
    // (500 + 5) / 10 = 50.
    if (last != start && bar.trackLength > 0) {
        value = int16_t(((bar.thumb - a.first(bar)) * (int32_t(max) + 1) + bar.trackLength / 2) / bar.trackLength);
    }
    PointerHide(pc);
}

// The last key comes back unchanged when the mouse is off the bar; a part of the bar under the
// mouse replaces it. Mouse's -1000 matches no part, as the first arrow is never below -1.
uint16_t Click(Machine& pc, int16_t& value, int16_t max, TextScrollBar& bar, Axis a) {
    const int kind = pc.State<ScrollState>().kind;
    const int orientation = a.vertical ? 0 : 1;
    uint16_t result = Input(pc).key;
    const int at = a.Mouse(pc, bar);
    bool onTrack = false;
    if (at == a.first(bar) - 1) result = ScrollKeys(orientation, kind, 0);
    else if (at == a.last(bar) + 1) result = ScrollKeys(orientation, kind, 3);
    else if (at >= a.first(bar) && at <= a.last(bar)) onTrack = true;
    if (onTrack && at == bar.thumb) {
        Drag(pc, value, max, bar, a);
        result = kScrollDragged;
    } else if (onTrack) {
        // With no thumb (-1) a track cell is never before it, so the answer is part 2.
        result = ScrollKeys(orientation, kind, at < bar.thumb ? 1 : 2);
    }
    // Waiting here keeps one long press from being taken as several clicks.
    if (result != 0) PointerWaitRelease(pc);
    return result;
}

constexpr Axis kVertical{true}, kHorizontal{false};

}  // namespace

// The masks keep both indexes inside the table. Horizontal part 3 is 0x4D00, and kind 1 makes it
// 0xCD00.
uint16_t ScrollKeys(int orientation, int kind, int part) {
    const uint16_t key = kScrollKeys[size_t(orientation & 1)][size_t(part & 3)];
    return kind == 1 ? uint16_t(key | 0x8000) : key;
}

// Top 5 and length 10 put the arrows on rows 5 and 14 and the track on rows 6 to 13, 8 cells. Call
// it before the bar is drawn, because the attribute for erasing is read from the screen here.
void VScrollInit(Machine& pc, uint8_t top, uint8_t col, uint8_t length, TextScrollBar& bar, uint8_t kind) {
    bar = TextScrollBar{};
    bar.top = uint8_t(top + 1);
    bar.bottom = uint8_t(top + length - 2);
    bar.left = bar.right = col;
    bar.trackLength = int16_t(length - 2);
    bar.attrUnder = VidGetAttr(pc, top, col);
    pc.State<ScrollState>().kind = kind;
}

void HScrollInit(Machine& pc, uint8_t row, uint8_t left, uint8_t length, TextScrollBar& bar, uint8_t kind) {
    // Room for the two arrows is the least; a length of 0 or 1 becomes 2, with an empty track.
    length = std::max<uint8_t>(length, 2);
    bar = TextScrollBar{};
    bar.top = bar.bottom = row;
    bar.left = uint8_t(left + 1);
    bar.right = uint8_t(left + length - 2);
    bar.trackLength = int16_t(length - 2);
    bar.attrUnder = VidGetAttr(pc, row, left);
    pc.State<ScrollState>().kind = kind;
}

// Changes only the field; the screen shows the new place after the next draw.
void VScrollReset(TextScrollBar& bar) { bar.thumb = bar.top; }
void HScrollReset(TextScrollBar& bar) { bar.thumb = bar.left; }

// Starts at the first arrow and adds 2 to the track length to take in both arrows.
void VScrollErase(Machine& pc, const TextScrollBar& bar) {
    VidFillRect(pc, uint8_t(bar.top - 1), bar.left, uint8_t(bar.trackLength + 2), 1, bar.attrUnder, ' ');
}

void VScrollDraw(Machine& pc, const TextScrollBar& bar) { Draw(pc, bar, kVertical, kUp, kDown); }
void HScrollDraw(Machine& pc, const TextScrollBar& bar) { Draw(pc, bar, kHorizontal, kLeftArrow, kRightArrow); }

void VScrollSetPos(Machine& pc, int16_t value, int16_t max, TextScrollBar& bar) { SetPos(pc, value, max, bar, kVertical); }
void HScrollSetPos(Machine& pc, int16_t value, int16_t max, TextScrollBar& bar) {
    SetPos(pc, value, max, bar, kHorizontal);
}

// The value changes only when kScrollDragged comes back. For other results the caller moves the
// value and then calls VScrollSetPos.
uint16_t VScrollMouse(Machine& pc, int16_t& value, int16_t max, TextScrollBar& bar) {
    return Click(pc, value, max, bar, kVertical);
}
uint16_t HScrollMouse(Machine& pc, int16_t& value, int16_t max, TextScrollBar& bar) {
    return Click(pc, value, max, bar, kHorizontal);
}

}  // namespace textkit
