// textkit/desktop.cpp: the desktop unit: the raised panel, the desktop's title line and key bar,
// the writers of text lists, key lists and the line cursor.
#include "textkit/desktop.h"

#include <algorithm>

#include "textkit/input.h"
#include "textkit/video.h"

namespace textkit {

namespace {

using machine::Machine;

// Draws the desktop around a program's screen: a backdrop, a raised panel, a title line on row 1
// and a key bar on the bottom row, and writes text lists into panels. TextSetAboutText and
// DeskSetKeyBar only store their lists, so both belong before DeskDraw, which reads the product
// name from the one and builds the bar from the other. DeskKeyBarBuild fills the item table that
// drawing, pressing and hit testing share. Rows and columns count from 1.
constexpr uint8_t kDesk = 0x44, kTitle = 0x4E, kKeyBar = 0x1B, kKeyLabel = 0x1E, kKeyPressed = 0x1F;
constexpr uint8_t kBlock = 0xDB, kSeparator = 0xBA;
constexpr uint8_t kUpperHalf = 0xDF, kRightHalf = 0xDE, kLeftHalf = 0xDD, kLowerHalf = 0xDC;
constexpr uint8_t kDarkGrey = 0x08, kKeepForeground = 0x0F;

}  // namespace

TextRect TextRectPlace(Machine& pc, uint8_t row, uint8_t col, uint8_t height, uint8_t width) {
    const VideoState& v = Video(pc);
    // With 25 rows and height 10 this gives 15 / 2 + 1 = 8, leaving 7 rows above and 8 below; an
    // odd spare row goes to the bottom.
    if (row == 0) row = uint8_t((v.rows - height) / 2 + 1);
    if (col == 0) col = uint8_t((v.columns - width) / 2 + 1);
    return TextRect{row, col, uint8_t(row + height), uint8_t(col + width)};
}

void TextWriteList(Machine& pc, uint8_t row, uint8_t col, TextList list, uint8_t width, uint8_t colour) {
    const uint16_t n = ListCount(list);
    for (uint16_t i = 0; i < n; ++i) {
        const std::string line = ListGet(list, i);
        const bool centred = !line.empty() && line[0] == kCentreMark;
        const int x = centred ? col + (width - LabelWidth(line)) / 2 : col + 4;
        // The panel colour becomes the background and 0Eh the yellow foreground: colour 1 gives
        // 1Eh.
        TextWriteHot(pc, uint8_t(row + i), uint8_t(x), uint8_t(colour * 16 + 0x0E), line);
    }
}

void HelpDrawLines(Machine& pc, uint8_t row, uint8_t col, TextList list, uint16_t skip, uint16_t count,
                   uint8_t width, uint8_t hiAttr) {
    const uint16_t n = ListCount(list);
    // Stops at the end of the list, so a skip past it draws nothing. Rows left over are not
    // cleared; a caller that scrolls has to do that.
    for (uint16_t k = 0; k < count && uint32_t(skip) + k < n; ++k) {
        const std::string line = ListGet(list, uint16_t(skip + k));
        const bool centred = !line.empty() && line[0] == kCentreMark;
        const int x = centred ? col + (width - LabelWidth(line) - 2) / 2 : col;
        TextWriteHot(pc, uint8_t(row + k), uint8_t(x), hiAttr, line);
    }
}

void TextSetAboutText(Machine& pc, TextList about) { Desktop(pc).aboutText = about; }

std::string TextProductName(Machine& pc) {
    const TextList about = Desktop(pc).aboutText;
    const uint16_t n = ListCount(about);
    // Starts at 1 because the name is taken from the line before the match. Leaving out the first
    // letter of "ersion" accepts it in either case.
    for (uint16_t i = 1; i < n; ++i) {
        if (ListGet(about, i).find("ersion") == std::string::npos) continue;
        const std::string name = StrStrip(ListGet(about, uint16_t(i - 1)), kHotMark);
        // The first character is dropped whatever it is, so the name's line has to begin with a
        // mark such as the centring one.
        return name.empty() ? name : name.substr(1);
    }
    return {};
}

uint16_t KeyInList(uint16_t key, KeyList list) {
    if (list.empty()) return 0;
    // The count word is capped by the span's real size, so a count that is too large cannot read
    // past the end.
    const size_t count = std::min<size_t>(list[0], list.size() - 1);
    for (size_t i = 1; i <= count; ++i) {
        if (list[i] == key) return uint16_t(i);
    }
    return 0;
}

void LineCursorShape(Machine& pc, bool insert) { VidSetCursorShape(pc, uint8_t(insert ? 3 : 5), 7); }

// Paints height + 2 rows, from row - 1 to row + height, so the panel needs a free row on both
// sides. Width and height must be at least 2, or the unsigned subtractions wrap to huge sizes. For
// colour 3 the light edges are 3Bh and 0Bh, the middle 30h and the lower edge 38h.
void FrameRaised(Machine& pc, uint8_t row, uint8_t col, uint8_t height, uint8_t width, uint8_t colour) {
    const uint8_t c = colour & 7;
    const uint8_t inner = uint8_t(width - 2), bottom = uint8_t(row + height - 1), right = uint8_t(col + width - 1);
    // Keeps the old foreground over black, so the half block shows the surroundings' colour and
    // leaves a black line next to the panel. This works on the desktop because kDesk has the same
    // colour as foreground and background.
    VidMaskFill(pc, uint8_t(row - 1), col, 1, width, kKeepForeground, 0x00, kUpperHalf);
    VidFillRect(pc, row, uint8_t(col + 1), 1, inner, uint8_t(c * 16 + c + 8), kUpperHalf);
    VidFillRect(pc, row, col, height, 1, uint8_t(c + 8), kRightHalf);
    VidFillRect(pc, uint8_t(row + 1), uint8_t(col + 1), uint8_t(height - 2), inner, uint8_t(c * 16), ' ');
    VidFillRect(pc, row, right, height, 1, kDarkGrey, kLeftHalf);
    VidFillRect(pc, bottom, uint8_t(col + 1), 1, inner, uint8_t(c * 16 + 8), kLowerHalf);
    VidMaskFill(pc, uint8_t(row + height), col, 1, width, kKeepForeground, 0x00, kLowerHalf);
}

DesktopUnit& Desktop(Machine& pc) { return pc.State<DesktopUnit>(); }

void DeskSetKeyBar(Machine& pc, TextList labels) { Desktop(pc).keyBarLabels = labels; }

// The cursor hides in the top right corner, where the desktop keeps a block in its own colour.
void DeskParkCursor(Machine& pc) { VidGotoRC(pc, 1, Video(pc).columns); }

void DeskDraw(Machine& pc, const TextRect& rect) {
    const VideoState& v = Video(pc);
    // Building also writes labels to the screen, which the fill below wipes; the bar is therefore
    // drawn again at the end.
    DeskKeyBarBuild(pc);
    VidFillRect(pc, 1, 1, v.rows, v.columns, kDesk, ' ');
    VidPutChar(pc, 1, v.columns, KeepAttr, kBlock);
    DeskTitleBar(pc, rect);
    DeskKeyBarDraw(pc);
}

void DeskTitleBar(Machine& pc, const TextRect& rect) {
    // The panel reaches one column beyond rect on each side, and rect's bottom and right count as
    // inside: left 3 and right 78 give columns 2 to 79.
    FrameRaised(pc, rect.top, uint8_t(rect.left - 1), uint8_t(rect.bottom - rect.top + 1),
                uint8_t(rect.right - rect.left + 3), 3);
    VidWriteStr(pc, 1, 2, kTitle, "Larkspire");
    const std::string name = TextProductName(pc);
    // Ends one column short of the edge, so the corner block that hides the cursor survives: on 80
    // columns an 8-letter name fills 72 to 79.
    VidWriteStr(pc, 1, uint8_t(Video(pc).columns - name.size()), kTitle, name);
}

void DeskKeyBarBuild(Machine& pc) {
    DesktopUnit& d = Desktop(pc);
    const VideoState& v = Video(pc);
    const TextList labels = d.keyBarLabels;
    d.count = std::min<uint16_t>(ListCount(labels), kKeyBarItems);
    // Must return here, as the last lines index item 0 and item count - 1.
    if (d.count == 0) return;
    const int total = ListTotalWidth(labels);
    // Spare columns are shared between the labels, and the remainder goes before the first. With
    // 80 columns, a total of 62 and 5 labels, gap is 18 / 4 = 4, rest is 2 and x starts at 2 + 2 +
    // 1 = 5.
    const int gap = d.count > 1 ? (v.columns - total) / (d.count - 1) : 0;
    const int rest = v.columns - total - (d.count - 1) * gap;
    int x = gap / 2 + rest + 1;
    for (uint16_t i = 0; i < d.count; ++i) {
        KeyBarItem& item = d.items[i];
        item = KeyBarItem{};
        // The label is a view into the list's own bytes, a length byte and then the characters, so
        // the list must outlive the bar.
        item.label = std::string_view(reinterpret_cast<const char*>(ListItemPtr(labels, i).data() + 1),
                                      ListItemPtr(labels, i)[0]);
        item.top = item.bottom = item.labelRow = v.rows;
        item.left = uint8_t(x);
        // One column is added on each side of the label: an 8-wide label at x 5 covers 5 to 14,
        // and with gap 4 the next starts at 16, its separator at 15.
        item.right = uint8_t(x + LabelWidth(item.label) + 1);
        item.labelCol = uint8_t(item.left + 1);
        item.hotKey = KeyFromLabel(item.label, false);
        DeskKeyLabel(pc, uint8_t(i));
        if (i > 0) VidPutChar(pc, v.rows, uint8_t(item.left - 1), KeepAttr, kSeparator);
        x = item.right + gap / 2;
    }
    // The whole row is clickable.
    d.items[0].left = 1;
    d.items[d.count - 1].right = v.columns;
}

void DeskKeyBarDraw(Machine& pc) {
    const DesktopUnit& d = Desktop(pc);
    const VideoState& v = Video(pc);
    VidFillRect(pc, v.rows, 1, 1, v.columns, kKeyBar, ' ');
    for (uint16_t i = 0; i < d.count; ++i) {
        if (i > 0) VidPutChar(pc, v.rows, uint8_t(d.items[i].left - 1), KeepAttr, kSeparator);
        DeskKeyLabel(pc, uint8_t(i));
    }
}

void DeskKeyLabel(Machine& pc, uint8_t i) {
    const DesktopUnit& d = Desktop(pc);
    if (i >= d.count) return;
    TextWriteHot(pc, d.items[i].labelRow, d.items[i].labelCol, kKeyLabel, d.items[i].label);
}

void DeskKeyPress(Machine& pc, uint8_t i) {
    const DesktopUnit& d = Desktop(pc);
    if (i >= d.count) return;
    const KeyBarItem& item = d.items[i];
    // Only the attributes change, so the label's text stays in place while the button is held.
    VidFillAttr(pc, item.labelRow, item.labelCol, 1, LabelWidth(item.label), kKeyPressed);
    PointerWaitReleaseMin(pc);
    VidFillAttr(pc, item.labelRow, item.labelCol, 1, LabelWidth(item.label), kKeyLabel);
    DeskKeyLabel(pc, i);
}

void DeskKeyPressKey(Machine& pc, uint16_t key) {
    const DesktopUnit& d = Desktop(pc);
    // Searches from the end, so of two labels with the same hot key the later one is shown
    // pressed. An unknown key does nothing.
    for (int i = int(d.count) - 1; i >= 0; --i) {
        if (d.items[size_t(i)].hotKey == key) {
            DeskKeyPress(pc, uint8_t(i));
            return;
        }
    }
}

uint16_t DeskKeyHit(Machine& pc) {
    const DesktopUnit& d = Desktop(pc);
    for (int i = int(d.count) - 1; i >= 0; --i) {
        const KeyBarItem& item = d.items[size_t(i)];
        // Returns the key the label stands for, so a click can be handled like a key press; 0
        // means no item was hit.
        if (PointerIn(pc, item.top, item.left, item.bottom, item.right)) return item.hotKey;
    }
    return 0;
}

}  // namespace textkit
