// menu/browser.cpp: the article browser: loading and splitting a text, the screen, scrolling, keys
// and mouse.
#include "menu/browser.h"

#include <algorithm>

#include "gfxkit/events.h"
#include "gfxkit/gfx.h"
#include "menu/datablock.h"
#include "menu/menu.h"
#include "platform/runtime/files.h"
#include "platform/runtime/heap.h"
#include "platform/runtime/input.h"

namespace menu {

using gfxkit::Rect;
using machine::Machine;
namespace g = gfxkit;

namespace {

constexpr uint8_t kCr = 0x0D, kCtrlZ = 0x1A, kFormFeed = 0x0C;
constexpr uint16_t kTextX = 114, kTextY = 24, kLineStep = 9, kTextRight = 609;
constexpr size_t kTitleRoom = 30, kBuildRoom = 255;
constexpr uint32_t kRepeatDelayTicks = 6;

struct Colours {
    int16_t text, fill, key, word, buttonBack, help, title, titleBar, arrowInk, arrowPaper, light, dark;
};
constexpr Colours kEgaColours{0, 7, 14, 12, 1, 14, 15, 4, 15, 0, 15, 8};
constexpr Colours kCgaColours{1, 0, 0, 0, 1, 0, 0, 1, 1, 0, 1, 1};

// Looked up on each drawing call from the menu's current video mode, so no colour choice is kept
// in the browser's state.
const Colours& ColoursNow(Machine& pc) { return EgaClass(Menu(pc).videoMode) ? kEgaColours : kCgaColours; }

g::Font& Font8x8(Machine& pc) { return Catalogue(pc).fonts[kFont8x8]; }

// Drawing, the pressed look and the hit test all use this rectangle, so a button reacts exactly
// where it is drawn.
Rect ButtonRect(bool print) {
    Rect r;
    r.Init(3, print ? 139 : 155, 96, print ? 150 : 166);
    return r;
}

uint16_t LineY(uint16_t i) { return uint16_t(kTextY + kLineStep * (i - 1)); }

// Valid only from BrowseLoad's GetMem until BrowseRun frees the table. Its size is 1000 * 63 =
// 63,000 bytes.
std::span<uint8_t> Table(Machine& pc) {
    return rt::HeapView(pc, Browser(pc).lines, uint32_t(kBrowseMaxLines) * kBrowseLineBytes);
}

// The highest top line that still fills the window: with 100 lines it is 85, showing 85 to 100.
// The count must be at least 16, which BrowseLoad ensures, or the unsigned result would wrap.
uint16_t LastTop(const BrowserState& b) { return uint16_t(b.lineCount - (kBrowseScreenLines - 1)); }

// n runs from 1 to 1000. Text past 62 characters is cut so that it cannot spill into the next
// line's slot.
void StoreLine(Machine& pc, uint16_t n, const std::string& text) {
    std::span<uint8_t> slot = Table(pc).subspan(size_t(n - 1) * kBrowseLineBytes, kBrowseLineBytes);
    const size_t length = std::min<size_t>(text.size(), kBrowseLineRoom);
    slot[0] = uint8_t(length);
    std::copy_n(text.begin(), length, slot.begin() + 1);
}

// The key and the word of a button, on the button's background, and its raised frame.
void DrawButton(Machine& pc, bool print) {
    const Colours& c = ColoursNow(pc);
    g::Font& f = Font8x8(pc);
    const uint16_t y = print ? 141 : 157;
    g::Font::SetPenX(pc, 8);
    g::Font::SetPenY(pc, y);
    f.SetColours(c.key, c.buttonBack);
    f.Draw(pc, print ? "F5 - " : "ESC - ");
    f.SetColours(c.word, c.buttonBack);
    f.Draw(pc, print ? "Print" : "Menu");
    // The font is shared through the catalogue and the title and help lines set only an ink, so
    // the button's background must not stay on it.
    f.SetBackground(-1);
    MenuFrameRaised(pc, ButtonRect(print), 9, 0);
}

void DrawTextWindow(Machine& pc) {
    const Colours& c = ColoursNow(pc);
    g::GfxFillBox(pc, 108, 8, 639, 180, c.fill);
    if (EgaClass(Menu(pc).videoMode)) {
        g::GfxHLine(pc, 8, 108, 639, 15);
        g::GfxVLine(pc, 108, 8, 180, 15);
        g::GfxVLine(pc, 109, 8, 180, 15);
        g::GfxHLine(pc, 180, 108, 639, 8);
        g::GfxVLine(pc, 639, 8, 180, 8);
        g::GfxVLine(pc, 638, 8, 180, 8);
    } else {
        g::GfxBox(pc, 108, 8, 639, 180, c.text);
        g::GfxVLine(pc, 109, 8, 180, c.text);
        g::GfxVLine(pc, 638, 8, 180, c.text);
    }
}

// Left button held down: the arrows scroll, the thumb follows the mouse. A held arrow scrolls when it
// is first seen held, then repeats once a timer tick after a third of a second, the pace a PC of the
// time scrolled at (this one draws at once).
void HeldDown(Machine& pc, BrowserState& b) {
    const uint32_t now = rt::Ticks(pc);
    const bool first = b.heldSince == 0;
    if (first) b.heldSince = now;
    // An arrow first seen held at tick 100 scrolls at once, again at 106 and then on later ticks.
    // Comparing with lastRepeat stops a second scroll when the loop polls twice within one tick.
    const bool repeat = first || (now >= b.heldSince + kRepeatDelayTicks && now != b.lastRepeat);
    if (b.bar.MouseOnUpArrow(pc)) {
        if (repeat) BrowseLineUp(pc), b.lastRepeat = now;
    } else if (b.bar.MouseOnDownArrow(pc)) {
        if (repeat) BrowseLineDown(pc), b.lastRepeat = now;
    } else if (b.bar.MouseOnThumb(pc)) {
        b.bar.DragThumb(pc);
        // The thumb's position is a line number; the clamp keeps the window inside the text before
        // the redraw reads topLine.
        b.topLine = std::clamp<uint16_t>(b.bar.GetPosition(), 1, LastTop(b));
        BrowseRedraw(pc);
    }
}

void PageUp(Machine& pc, BrowserState& b) {
    // Compared before subtracting because topLine is unsigned: from 20 it goes to 4, from 10
    // straight to 1.
    b.topLine = b.topLine > kBrowseScreenLines ? uint16_t(b.topLine - kBrowseScreenLines) : 1;
    BrowseRedraw(pc);
}

void PageDown(Machine& pc, BrowserState& b) {
    // Pages do not overlap: from 1 the next top is 17. Near the end the step shortens to LastTop.
    b.topLine = std::min<uint16_t>(uint16_t(b.topLine + kBrowseScreenLines), LastTop(b));
    BrowseRedraw(pc);
}

// One key; true when it leaves the browser.
bool Key(Machine& pc, BrowserState& b, uint16_t key) {
    switch (key) {
    case g::kKeyEsc: MenuFrameSunken(pc, ButtonRect(false), 9, 0); return true;
    case g::kKeyUp: BrowseLineUp(pc); break;
    case g::kKeyDown: BrowseLineDown(pc); break;
    case g::kKeyHome: b.topLine = 1, BrowseRedraw(pc); break;
    case g::kKeyEnd: b.topLine = LastTop(b), BrowseRedraw(pc); break;
    case g::kKeyPgUp: PageUp(pc, b); break;
    case g::kKeyPgDn: PageDown(pc, b); break;
    case g::kKeyF5: BrowsePrintMenu(pc); break;
    default: break;
    }
    return false;
}

// A left release, by what is under the pointer; true when it leaves the browser.
bool Released(Machine& pc, BrowserState& b) {
    const g::MouseRecord& m = g::Mouse(pc);
    // The numbers are those BrowseHitTest returns; 5 and 6 move a whole page, and 0 falls to the
    // default and does nothing.
    switch (BrowseHitTest(pc, int16_t(m.mouseX), int16_t(m.mouseY))) {
    case 1: MenuFrameSunken(pc, ButtonRect(false), 9, 0); return true;
    case 2: BrowsePrintMenu(pc); break;
    case 3: BrowseLineUp(pc); break;
    case 4: BrowseLineDown(pc); break;
    case 5: PageUp(pc, b); break;
    case 6: PageDown(pc, b); break;
    default: break;
    }
    return false;
}

constexpr uint32_t kLeftReleased = 0x04, kRightReleased = 0x08, kLeftDown = 0x01;

void Loop(Machine& pc, BrowserState& b) {
    for (;;) {
        const uint32_t polled = g::EvtPoll(pc, g::EvtButtons | g::EvtKeys);
        // One poll carries both kinds of input: the key in the low word, the mouse button bits in
        // the high word.
        const uint16_t key = uint16_t(polled), bits = uint16_t(polled >> 16);
        if (key != 0 && Key(pc, b, key)) return;
        if (bits & kRightReleased) return;
        if ((bits & kLeftReleased) && Released(pc, b)) return;
        // Runs on every poll while the button is down. Once it is up, heldSince returns to 0, so
        // the next press scrolls without the delay.
        if (bits & kLeftDown) HeldDown(pc, b);
        else b.heldSince = 0;
    }
}

}  // namespace

BrowserState& Browser(Machine& pc) { return pc.State<BrowserState>(); }

std::string BrowseLine(Machine& pc, uint16_t n) {
    // Redrawing can ask for lines past the end of a short text. Numbers outside the table give an
    // empty string, and unused slots do too, since BrowseLoad zeroes them.
    if (n < 1 || n > kBrowseMaxLines) return "";
    const std::span<const uint8_t> slot = Table(pc).subspan(size_t(n - 1) * kBrowseLineBytes, kBrowseLineBytes);
    return std::string(reinterpret_cast<const char*>(slot.data() + 1), std::min<size_t>(slot[0], kBrowseLineRoom));
}

// The order matters: loading sets lineCount, which the scroll bar's range needs, and the screen is
// drawn before the text goes into it. The line table lives until the key and mouse loop ends.
void BrowseRun(Machine& pc, const std::string& file, const std::string& title) {
    BrowserState& b = Browser(pc);
    MenuState& s = Menu(pc);
    BrowseLoad(pc, file);
    b.bar = g::ScrollBar{};
    b.bar.Init(620, 25, 14, 145, 1, LastTop(b), kBrowseScreenLines, 1);
    b.heldSince = b.lastRepeat = 0;
    b.title = title.substr(0, kTitleRoom);
    BrowseDrawScreen(pc);
    if (!s.searchText.empty()) {
        const int16_t f = BrowseFindText(pc, s.searchText);
        b.topLine = f < 1 ? 1 : std::min<uint16_t>(uint16_t(f), LastTop(b));
    }
    BrowseRedraw(pc);
    g::MouseShow(pc);
    Loop(pc, b);
    rt::FreeMem(pc, b.lines, uint32_t(kBrowseMaxLines) * kBrowseLineBytes);
    b.lines = {};
}

void BrowseLoad(Machine& pc, const std::string& file) {
    BrowserState& b = Browser(pc);
    b.lines = rt::GetMem(pc, uint32_t(kBrowseMaxLines) * kBrowseLineBytes);
    std::ranges::fill(Table(pc), 0);
    b.loadBuffer = rt::GetMem(pc, kBrowseLoadBytes);
    rt::File f;
    rt::Assign(f, file);
    rt::SetFileMode(pc, 0);   // read-only, so the articles read from a write-protected disk too
    rt::Reset(pc, f, 1);
    rt::SetFileMode(pc, 2);
    const uint32_t size = rt::FileSize(pc, f);
    // While splitting, this is the number of the next line to fill, not yet a count.
    b.lineCount = 1;
    // A text of 32,000 bytes or more does not fit the load buffer and shows blank.
    if (size < kBrowseLoadBytes) {
        rt::BlockRead(pc, f, rt::HeapView(pc, b.loadBuffer, size), uint16_t(size));
        BrowseSplitLines(pc, size);
    }
    // Takes off the one that splitting runs ahead, then raises short texts to a full window of 16.
    // A text that was not loaded gives 1 - 1 = 0, hence 16 blank lines.
    b.lineCount = std::max<uint16_t>(uint16_t(b.lineCount - 1), kBrowseScreenLines);
    b.topLine = 1;
    rt::Close(pc, f);
    rt::FreeMem(pc, b.loadBuffer, kBrowseLoadBytes);
    b.loadBuffer = {};
}

// Cuts the loaded bytes into table lines at each carriage return, ending at Ctrl-Z, the end of the
// data or a full table. For "AB", CR, LF, "C" it stores "AB" with i at 2, skips to 4, stores "C"
// and stops at 5. Empty data still stores one empty line.
void BrowseSplitLines(Machine& pc, uint32_t size) {
    BrowserState& b = Browser(pc);
    const std::span<const uint8_t> data = rt::HeapView(pc, b.loadBuffer, size);
    std::string building;
    uint32_t i = 0;
    for (;;) {
        while (i < size && data[i] != kCr && data[i] != kCtrlZ) {
            // Characters past 255 are dropped but i still advances, so an overlong line is skipped
            // up to its end rather than wrapped.
            if (building.size() < kBuildRoom) building.push_back(char(data[i]));
            ++i;
        }
        StoreLine(pc, b.lineCount, building);
        building.clear();
        ++b.lineCount;
        if (i < size && data[i] == kCtrlZ) return;
        if (i < size) i += 2;   // the carriage return and the line feed after it
        // A Ctrl-Z right after a line end stops here, so it does not add an empty last line.
        if (i < size && data[i] == kCtrlZ) return;
        if (i >= size || b.lineCount > kBrowseMaxLines) return;
    }
}

int16_t BrowseFindText(Machine& pc, std::string_view text) {
    const BrowserState& b = Browser(pc);
    for (uint16_t n = 1; n <= b.lineCount; ++n)
        if (BrowseLine(pc, n).find(text) != std::string::npos) return int16_t(n);
    return -1;
}

void BrowseDrawScreen(Machine& pc) {
    BrowserState& b = Browser(pc);
    const Colours& c = ColoursNow(pc);
    g::Font& f = Font8x8(pc);
    // The pointer is hidden while the screen is drawn, so drawing neither paints over it nor
    // leaves a piece of it behind; each drawing routine here pairs this with MouseShow.
    g::MouseHide(pc);
    DrawButton(pc, true);
    DrawButton(pc, false);
    DrawTextWindow(pc);
    g::GfxFillBox(pc, 112, 10, 635, 20, c.titleBar);
    f.SetColour(c.title);
    f.DrawAt(pc, 116, 12, b.title);
    const std::string help = "PgUp, PgDn to move through text; ESC to menu.";
    f.SetColour(c.help);
    f.DrawAt(pc, uint16_t(364 - f.TextWidth(help) / 2), 189, help);
    b.bar.SetFrameColours(c.light, c.dark);
    b.bar.SetArrowColours(c.arrowInk, c.arrowPaper);
    b.bar.SetThumbColour(c.fill);
    b.bar.Draw(pc);
    g::MouseShow(pc);
}

// Clears the text area and draws all 16 lines from topLine, then moves the thumb to match. Callers
// bring topLine into 1 to LastTop first.
void BrowseRedraw(Machine& pc) {
    BrowserState& b = Browser(pc);
    const Colours& c = ColoursNow(pc);
    g::MouseHide(pc);
    g::GfxFillBox(pc, kTextX, kTextY, kTextRight, 179, c.fill);
    for (uint16_t i = 1; i <= kBrowseScreenLines; ++i) BrowseDrawLine(pc, kTextX, LineY(i), BrowseLine(pc, uint16_t(b.topLine + i - 1)));
    b.bar.SetPosition(b.topLine);
    b.bar.DrawThumb(pc);
    g::MouseShow(pc);
}

void BrowseLineUp(Machine& pc) {
    BrowserState& b = Browser(pc);
    if (b.topLine == 1) return;
    --b.topLine;
    g::MouseHide(pc);
    g::BitmapRecord moved;
    g::GfxGetBitmap(pc, kTextX, LineY(1), kTextRight, uint16_t(LineY(15) + 8), moved);
    g::GfxFillBox(pc, kTextX, LineY(1), kTextRight, uint16_t(LineY(1) + 8), ColoursNow(pc).fill);
    g::GfxPutBitmap(pc, kTextX, LineY(2), g::kPutCopy, moved);
    g::GfxFreeBitmap(pc, moved);
    BrowseDrawLine(pc, kTextX, LineY(1), BrowseLine(pc, b.topLine));
    b.bar.SetPosition(b.topLine);
    b.bar.DrawThumb(pc);
    g::MouseShow(pc);
}

// The new last line goes where the redraw puts it, so scrolled and redrawn text line up.
void BrowseLineDown(Machine& pc) {
    BrowserState& b = Browser(pc);
    const uint16_t t = std::min<uint16_t>(uint16_t(b.topLine + 1), LastTop(b));
    // Already at the last top line, so nothing moves and the copying is skipped.
    if (t == b.topLine) return;
    b.topLine = t;
    g::MouseHide(pc);
    g::BitmapRecord moved;
    g::GfxGetBitmap(pc, kTextX, LineY(2), kTextRight, uint16_t(LineY(16) + 8), moved);
    g::GfxFillBox(pc, kTextX, LineY(16), kTextRight, uint16_t(LineY(16) + 8), ColoursNow(pc).fill);
    g::GfxPutBitmap(pc, kTextX, LineY(1), g::kPutCopy, moved);
    g::GfxFreeBitmap(pc, moved);
    BrowseDrawLine(pc, kTextX, LineY(16), BrowseLine(pc, uint16_t(b.topLine + kBrowseScreenLines - 1)));
    b.bar.SetPosition(b.topLine);
    b.bar.DrawThumb(pc);
    g::MouseShow(pc);
}

void BrowseDrawLine(Machine& pc, uint16_t x, uint16_t y, std::string_view text) {
    const Colours& c = ColoursNow(pc);
    g::Font& f = Font8x8(pc);
    std::string shown(text);
    const size_t ff = shown.find(char(kFormFeed));
    // The form feed is left out only on the screen. The table keeps it, because printing looks for
    // it there to count the lines of a page.
    if (ff != std::string::npos) shown.erase(ff, 1);
    f.SetColours(c.text, c.fill);
    f.DrawAt(pc, x, y, shown);
    f.SetBackground(-1);
}

uint16_t BrowseHitTest(Machine& pc, int16_t x, int16_t y) {
    const BrowserState& b = Browser(pc);
    if (ButtonRect(false).Contains(x, y)) return 1;
    if (ButtonRect(true).Contains(x, y)) return 2;
    if (b.bar.Contains(x, y)) {
        // The bar numbers its parts from 0, so 0 to 3 become 3 to 6 after the two buttons. A
        // higher part gives 0, and a release there does nothing.
        const uint16_t part = uint16_t(b.bar.HitTest(x, y) + 3);
        return part <= 6 ? part : 0;
    }
    return 0;
}

}  // namespace menu
