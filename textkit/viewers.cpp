// textkit/viewers.cpp: the banner, the start-up notice, the help viewer and the help pop-up.
#include "textkit/viewers.h"

#include <algorithm>
#include <vector>

#include "platform/runtime/heap.h"
#include "textkit/buttons.h"
#include "textkit/desktop.h"
#include "textkit/input.h"
#include "textkit/msgbox.h"
#include "textkit/print.h"
#include "textkit/scrollbar.h"

namespace textkit {

namespace {

using machine::Machine;

// A hex escape takes in every hex digit after it, so "\x18" must be followed by a character that
// is not one; here the tilde ends it. 18h and 19h are the arrow characters ViewerClick looks for
// on the screen.
constexpr std::string_view kViewerHelpLines[] = {
    "",
    "\x03~View Help~",
    "",
    "~Home~        Move to beginning of the help.",
    "~End~         Move to end of the help.",
    "~PgUp~        Move up one screen.",
    "~PgDn~        Move down one screen.",
    "~\x18~           Move up one line.",
    "~\x19~           Move down one line.",
    "",
    "Press any key or click mouse.",
    "",
};
constexpr auto kViewerHelp = TextListOf<TextListBytes(kViewerHelpLines)>(kViewerHelpLines);

// High digit background, low digit foreground: 4Eh is yellow on red, while 44h is red on red, so
// whatever character is drawn in kDesk shows as a plain red cell.
constexpr uint8_t kNoticeBack = 0x4E, kDesk = 0x44, kBlock = 0xDB, kRule = 0xC4;
constexpr uint8_t kViewerText = 0x70, kViewerHot = 0x7E;
constexpr uint8_t kUpArrowChar = 0x18, kDownArrowChar = 0x19, kUpperHalf = 0xDF;

// A screen rectangle saved on the heap for as long as a viewer covers it.
class SavedRect {
public:
    // Copies the screen at once, so construct it before drawing over the area. The save call takes
    // row and column as bytes, so both must be positive here, although the restore accepts any
    // int.
    SavedRect(Machine& pc, int row, int col, int height, int width)
        : pc_(pc), row_(row), col_(col), size_(VidSaveSize(uint8_t(height), uint8_t(width))) {
        block_ = rt::GetMem(pc, size_);
        VidSaveRect(pc, uint8_t(row), uint8_t(col), uint8_t(height), uint8_t(width), rt::HeapView(pc, block_, size_));
    }
    // The block has to go back to the screen before its memory is released, and FreeMem gets the
    // same size_ that GetMem was given.
    ~SavedRect() {
        VidRestoreRect(pc_, row_, col_, rt::HeapView(pc_, block_, size_));
        rt::FreeMem(pc_, block_, size_);
    }
    // A copy would restore the rectangle and free the same heap block a second time.
    SavedRect(const SavedRect&) = delete;
    SavedRect& operator=(const SavedRect&) = delete;

private:
    Machine& pc_;
    int row_, col_;
    uint16_t size_;
    machine::FarPtr block_;
};

// The first shown line after a scrolling key, kept within 0 and maxTop.
int16_t Scrolled(uint16_t key, int16_t topLine, int16_t maxTop, int16_t pageRows) {
    int top = topLine;
    switch (key) {
    case 0x4800: --top; break;   // Up
    case 0x5000: ++top; break;   // Down
    case 0x4900: top -= pageRows; break;
    case 0x5100: top += pageRows; break;
    case 0x4700: top = 0; break;
    case 0x4F00: top = maxTop; break;
    default: break;
    }
    return int16_t(std::clamp(top, 0, int(maxTop)));
}

// The last line can come up to the top of the page, no further; a short text does not scroll.
int16_t MaxTop(TextList list, int rowsShown) { return int16_t(std::max(0, ListCount(list) + 2 - rowsShown)); }

// Paints from the back forward: the full-screen fill first, then banner, rule, button and panel.
// BannerInit must have run before. The rect's bottom and right lie one past the frame, unlike the
// panel of ViewerLoop: top 8 and bottom 20 give a frame of 12 rows, 8 to 19.
void NoticeScreen(Machine& pc, const TextRect& rect, uint8_t colour) {
    const VideoState& v = Video(pc);
    VidFillRect(pc, 1, 1, v.rows, v.columns, kNoticeBack, ' ');
    VidPutChar(pc, 1, v.columns, kDesk, kBlock);
    VidPutBlockChars(pc, 2, 3, Viewers(pc).banner);
    VidFillRect(pc, uint8_t(v.rows - 1), 3, 1, 74, KeepAttr, kRule);
    BtnPlace(pc, BtnGo, uint8_t(v.rows - 2), uint8_t((v.columns - Buttons(pc).buttonWidth) / 2));
    BtnDraw(pc, BtnGo);
    // Starts one row above the frame and ends one row below it; for a rect from 8 to 20 that is
    // rows 7 to 20.
    VidFillRect(pc, uint8_t(rect.top - 1), rect.left, uint8_t(rect.bottom - rect.top + 2),
                uint8_t(rect.right - rect.left), kDesk, ' ');
    FrameRaised(pc, rect.top, rect.left, uint8_t(rect.bottom - rect.top), uint8_t(rect.right - rect.left), colour);
}

// Reads the position stored for the button, so NoticeScreen has to place it first.
bool OnGoButton(Machine& pc) {
    const TextButton& go = Buttons(pc).buttons[BtnGo];
    return PointerIn(pc, go.top, go.left, go.bottom, go.right);
}

// The key of a click in the help viewer: the scroll bar, the arrows of the hint line, a hint, or
// outside the panel to close.
uint16_t ViewerClick(Machine& pc, int16_t& topLine, int16_t maxTop, TextScrollBar& bar, const TextRect& panel) {
    const InputState& in = Input(pc);
    uint16_t key = VScrollMouse(pc, topLine, maxTop, bar);
    // The arrows are recognised by the character on the screen, not by position, so an arrow
    // anywhere under the pointer scrolls, and it overrides the key from the scroll bar. Hints and
    // the outside test count only while no key has been found.
    const uint8_t under = VidGetChar(pc, uint8_t(in.mouseRow), uint8_t(in.mouseCol));
    if (under == kUpArrowChar) key = 0x4800;
    if (under == kDownArrowChar) key = 0x5000;
    if (key == 0) key = HintHit(pc);
    if (key == 0 && !PointerIn(pc, panel.top, panel.left, panel.bottom, panel.right)) key = 0x011B;
    PointerWaitRelease(pc);
    return key;
}

// The margin and page length are settings shared with other printing, so the old values are read
// first and put back once the list is done.
void PrintWhole(Machine& pc, TextList list, const std::string& title) {
    const uint8_t margin = PrnGetMargin(pc);
    const uint16_t lines = PrnGetPageLines(pc);
    PrnSetMargin(pc, 8);
    PrnSetPageLines(pc, 59);
    PrnList(pc, list, title, true);
    PrnSetMargin(pc, margin);
    PrnSetPageLines(pc, uint8_t(lines));
}

}  // namespace

TextList ViewerHelpText() { return kViewerHelp; }

ViewerUnit& Viewers(Machine& pc) { return pc.State<ViewerUnit>(); }

void BannerInit(Machine& pc) {
    const auto cells = BannerCells();
    std::vector<uint8_t>& block = Viewers(pc).banner;
    // Assigning the two size bytes drops any earlier contents, so a second call does not append
    // the art twice. The result has the saved-block layout VidPutBlockChars reads: 2 + 76 * 8 * 2
    // = 1218 bytes.
    block = {kBannerWidth, kBannerHeight};
    block.insert(block.end(), cells.begin(), cells.end());
}

void NoticeView(Machine& pc, TextList list, const TextRect& rect, uint8_t colour) {
    NoticeScreen(pc, rect, colour);
    const int16_t pageRows = int16_t(rect.bottom - rect.top - 2);
    const int16_t maxTop = MaxTop(list, rect.bottom - rect.top);
    // Moves the colour into the background digit: colour 1 gives 10h for the fill, and adding 0Eh
    // gives 1Eh, yellow on that background.
    const uint8_t inside = uint8_t(colour * 16);
    int16_t topLine = 0;
    DeskParkCursor(pc);
    const InputState& in = Input(pc);
    for (;;) {
        // Each pass clears the page before drawing, or the ends of longer lines would remain after
        // a scroll.
        VidFillRect(pc, uint8_t(rect.top + 1), uint8_t(rect.left + 1), uint8_t(pageRows), uint8_t(rect.right - rect.left - 2),
                    inside, ' ');
        HelpDrawLines(pc, uint8_t(rect.top + 1), uint8_t(rect.left + 2), list, uint16_t(topLine), uint16_t(pageRows),
                      uint8_t(rect.right - rect.left - 2), uint8_t(inside + 0x0E));
        InputWait(pc, true, false);
        uint16_t key = KeyUpper(in.key);
        // A left click on the button is turned into Esc, so it leaves by the same test as the
        // keys; a left click elsewhere keeps the key as it was.
        if ((in.buttons & kButtonLeft) != 0 && OnGoButton(pc)) {
            key = 0x011B;
            PointerWaitRelease(pc);
        }
        const uint8_t c = uint8_t(key);
        if (key == 0x011B || c == 'G' || key == 0x3920 || (in.buttons & kButtonRight) != 0) break;
        topLine = Scrolled(key, topLine, maxTop, pageRows);
    }
    BtnPress(pc, BtnGo);
}

namespace {

void ViewerLoop(Machine& pc, TextList list, int16_t& topLine, const TextRect& panel) {
    const uint8_t top = panel.top, left = panel.left;
    const uint8_t h = uint8_t(panel.bottom - panel.top + 1), w = uint8_t(panel.right - panel.left + 1);
    const int16_t pageRows = int16_t(h - 2);
    // MaxTop adds 2 for the frame rows that h includes. With h = 20 and 50 lines it gives 32, and
    // the 18 page rows then end exactly on the last line.
    const int16_t maxTop = MaxTop(list, h);
    const std::string title = TextProductName(pc);
    // The caller's line may lie beyond the end of this list; clamping it also keeps the unsigned
    // casts below valid.
    topLine = std::clamp(topLine, int16_t(0), maxTop);
    FrameRaised(pc, top, left, h, w, 7);
    HintBarDraw(pc, Hints(pc).viewer);
    TextScrollBar bar;
    // The bar stands right of the text area, which ends at column left + w - 5, so the fill in the
    // loop does not wipe it and it needs drawing in full just once.
    VScrollInit(pc, uint8_t(top + 1), uint8_t(left + w - 3), uint8_t(h - 2), bar, 0);
    VScrollReset(bar);
    VScrollDraw(pc, bar);
    VScrollSetPos(pc, topLine, maxTop, bar);
    const InputState& in = Input(pc);
    for (;;) {
        VidFillRect(pc, uint8_t(top + 1), uint8_t(left + 2), uint8_t(h - 2), uint8_t(w - 6), kViewerText, ' ');
        HelpDrawLines(pc, uint8_t(top + 1), uint8_t(left + 2), list, uint16_t(topLine), uint16_t(pageRows),
                      uint8_t(w - 6), kViewerHot);
        InputWait(pc, true, false);
        uint16_t key = in.key;
        if ((in.buttons & kButtonLeft) != 0) key = ViewerClick(pc, topLine, maxTop, bar, panel);
        if (key == 0x011B) return;
        // The local key still holds F1 after the pop-up, and Scrolled ignores it, so the page is
        // simply redrawn in place.
        if (key == 0x3B00) HelpPopup(pc, kViewerHelp);
        if (key == 0x3F00) PrintWhole(pc, list, title);
        topLine = Scrolled(key, topLine, maxTop, pageRows);
        VScrollSetPos(pc, topLine, maxTop, bar);
    }
}

}  // namespace

void HelpView(Machine& pc, TextList list, int16_t& topLine) {
    DeskParkCursor(pc);
    const TextRect d = DesktopRect(pc);
    const uint8_t top = uint8_t(d.top + 1), left = uint8_t(d.left + 1);
    const uint8_t h = uint8_t(d.bottom - d.top - 1), w = uint8_t(d.right - d.left - 1);
    {
        // Takes one row more than the panel above and below. It must be a named object: a
        // temporary would put the screen back before the viewer had started. The inner braces end
        // it before the wait for the pointer.
        const SavedRect under(pc, top - 1, left, h + 2, w);
        // ViewerLoop expects the last row and column inside the panel, hence the - 1 here and the
        // + 1 there.
        ViewerLoop(pc, list, topLine, TextRect{top, left, uint8_t(top + h - 1), uint8_t(left + w - 1)});
    }
    PointerWaitUp(pc);
}

void HelpPopup(Machine& pc, TextList list) {
    const VideoState& v = Video(pc);
    // The frame adds two rows to the text, and the outline takes one more above and below. The
    // viewer's own 12 lines give n = 14, so on 25 rows top is 5 and the saved rows are 5 to 20.
    const int n = ListCount(list) + 2;
    const int w = std::min(ListMaxWidth(list) + 10, int(v.columns));
    const int top = (v.rows - n) / 2, left = (v.columns - w) / 2;
    const SavedRect under(pc, top, left, n + 2, w + 2);
    // The outline's half blocks show the colour around the panel.
    for (const int r : {top, top + n + 1}) {
        // The background seen at the left end becomes the foreground for the whole row: 70h gives
        // 07h, a light grey upper half over a black lower half. It must be read before the fill
        // overwrites that cell.
        const uint8_t around = uint8_t(VidGetAttr(pc, uint8_t(r), uint8_t(left)) >> 4);
        VidFillRect(pc, uint8_t(r), uint8_t(left), 1, uint8_t(w), around, kUpperHalf);
    }
    FrameRaised(pc, uint8_t(top + 1), uint8_t(left), uint8_t(n), uint8_t(w), 2);
    TextWriteList(pc, uint8_t(top + 2), uint8_t(left), list, uint8_t(w), 2);
    DeskParkCursor(pc);
    InputWait(pc, true, true);
    // Clears the key or click that closed the pop-up, so that code reading the input state
    // afterwards does not act on it again.
    Input(pc).key = 0;
    Input(pc).buttons = 0;
}

}  // namespace textkit
