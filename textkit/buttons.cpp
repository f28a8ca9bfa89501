// textkit/buttons.cpp: the button table, drawing and pressing a button, and hit tests on the
// buttons and click zones of the screen.
#include "textkit/buttons.h"

#include <algorithm>

#include "textkit/input.h"
#include "textkit/video.h"

namespace textkit {

namespace {

using machine::Machine;

// Keeps a fixed table of text buttons, draws them with a shadow, animates a press and tells which
// button or click zone the mouse is on. BtnBuildTable lays every button out at the origin and
// empties the active list and the zones; BtnPlace then moves one to its spot, and BtnDraw and
// BtnPress work from the stored position. The active list, filled elsewhere, decides which buttons
// BtnPressKey and BtnHit consider. A press is only shown here: acting on the key is left to the
// caller. The order of these labels must match ButtonIndex.
constexpr std::string_view kLabelLines[] = {
    "~Y~es",        "~N~o",       "~C~ancel",   "~P~ause", "C~o~ntinue", "~L~oad", "~S~ave",     "~D~isk",
    "~P~rinter",    "Alt-~C~ancel", "Alt-~L~oad", "Alt-~S~ave", "~O~k",  "~G~o",   "Go ~B~ack",
};
constexpr auto kLabels = TextListOf<TextListBytes(kLabelLines)>(kLabelLines);

constexpr uint8_t kFace = 0x20, kFacePressed = 0x2F, kHotOnFace = 0x2E, kGrey = 0x28;
constexpr uint8_t kShadowAnd = 0xF0, kShadowOr = 0x08;
constexpr uint8_t kLowerHalf = 0xDC, kFullBlock = 0xDB, kUpperHalf = 0xDF;

bool Contains(const TextRect& r, int row, int col) {
    return row >= r.top && row <= r.bottom && col >= r.left && col <= r.right;
}

// An index past the table gives null, which makes the calls that place, draw or press a button do
// nothing.
TextButton* ButtonAt(Machine& pc, uint8_t i) { return i < kButtonCount ? &Buttons(pc).buttons[i] : nullptr; }

}  // namespace

ButtonUnit& Buttons(Machine& pc) { return pc.State<ButtonUnit>(); }

TextList ButtonLabels() { return kLabels; }

void BtnInit(Machine& pc) { BtnBuildTable(pc); }

void BtnBuildTable(Machine& pc) {
    ButtonUnit& u = Buttons(pc);
    // One width serves all buttons, taken from the widest label, so a longer label widens every
    // button.
    u.buttonWidth = uint16_t(ListMaxWidth(kLabels) + 3);
    for (uint8_t i = 0; i < kButtonCount; ++i) {
        TextButton& b = u.buttons[i];
        b = TextButton{};
        b.right = uint8_t(u.buttonWidth - 1);
        b.label = kLabelLines[i];
        // Centres the label in the face alone; the 1 taken off is the shadow column.
        b.labelCol = uint8_t((u.buttonWidth - 1 - LabelWidth(b.label)) / 2);
        b.hotKey = KeyFromLabel(b.label, false);
    }
    u.active.entries.fill(kNoButton);
    u.active.count = 0;
    u.zoneCount = 0;
}

void BtnPlace(Machine& pc, uint8_t i, uint8_t row, uint8_t col) {
    TextButton* b = ButtonAt(pc, i);
    if (b == nullptr) return;
    // The moves are differences modulo 256, so they also work upwards and to the left: from top 20
    // to row 5, dr is 241 and bottom 21 + 241 wraps to 6.
    const uint8_t dr = uint8_t(row - b->top), dc = uint8_t(col - b->left);
    b->top = row;
    b->left = col;
    b->bottom = uint8_t(b->bottom + dr);
    b->right = uint8_t(b->right + dc);
    b->labelRow = uint8_t(b->labelRow + dr);
    b->labelCol = uint8_t(b->labelCol + dc);
    // Must be read before the button is drawn here; afterwards it would pick up the button's own
    // face colour, and BtnPress would paint that as background.
    b->attrUnder = VidGetAttr(pc, row, col);
    b->state = 0;
}

void BtnDraw(Machine& pc, uint8_t i) {
    const TextButton* b = ButtonAt(pc, i);
    if (b == nullptr) return;
    const uint8_t h = uint8_t(b->bottom - b->top), w = uint8_t(b->right - b->left);
    VidFillRect(pc, b->top, b->left, h, w, kFace, ' ');
    // The shadow keeps the background it falls on and is dark grey.
    VidMaskFill(pc, b->top, b->right, 1, 1, kShadowAnd, kShadowOr, kLowerHalf);
    // A button from the table has h = 1, so this asks for 0 rows; only a taller one has a middle
    // part to its shadow.
    VidMaskFill(pc, uint8_t(b->top + 1), b->right, uint8_t(h - 1), 1, kShadowAnd, kShadowOr, kFullBlock);
    VidMaskFill(pc, b->bottom, uint8_t(b->left + 1), 1, w, kShadowAnd, kShadowOr, kUpperHalf);
    TextWriteHot(pc, b->labelRow, b->labelCol, kHotOnFace, b->label);
}

void BtnPress(Machine& pc, uint8_t i) {
    const TextButton* b = ButtonAt(pc, i);
    if (b == nullptr) return;
    const uint8_t h = uint8_t(b->bottom - b->top), w = uint8_t(b->right - b->left);
    // The face moves one column right onto its shadow, so its old first column goes back to the
    // background and the next fill but one wipes the shadow row.
    VidPutChar(pc, b->top, b->left, b->attrUnder, ' ');
    VidFillRect(pc, b->top, uint8_t(b->left + 1), h, w, kFacePressed, ' ');
    VidFillRect(pc, uint8_t(b->top + 1), uint8_t(b->left + 1), h, w, b->attrUnder, ' ');
    TextWriteBare(pc, b->labelRow, uint8_t(b->labelCol + 1), b->label);
    PointerWaitReleaseMin(pc);
    // The shadow's mask must find the background there again.
    VidPutAttr(pc, b->top, b->right, b->attrUnder);
    BtnDraw(pc, i);
}

void BtnDrawGrey(Machine& pc, uint8_t i) {
    const TextButton* b = ButtonAt(pc, i);
    if (b == nullptr) return;
    // Changes attributes only, so the label stays readable and the shadow is untouched.
    VidFillAttr(pc, b->top, b->left, uint8_t(b->bottom - b->top), uint8_t(b->right - b->left), kGrey);
}

void BtnPressKey(Machine& pc, uint16_t key) {
    const ButtonUnit& u = Buttons(pc);
    // The count is capped at the array's size, and the index test below skips kNoButton entries.
    for (int e = std::min<int>(u.active.count, kButtonCount) - 1; e >= 0; --e) {
        const uint16_t i = u.active.entries[size_t(e)];
        if (i < kButtonCount && u.buttons[i].hotKey == key) {
            BtnPress(pc, uint8_t(i));
            return;
        }
    }
}

uint16_t BtnHit(Machine& pc) {
    const ButtonUnit& u = Buttons(pc);
    const InputState& in = Input(pc);
    for (int e = std::min<int>(u.active.count, kButtonCount) - 1; e >= 0; --e) {
        const uint16_t i = u.active.entries[size_t(e)];
        if (i >= kButtonCount) continue;
        const TextButton& b = u.buttons[i];
        // The bounds are inclusive, so a click on the shadow row or column also counts as a hit.
        if (Contains(TextRect{b.top, b.left, b.bottom, b.right}, in.mouseRow, in.mouseCol)) return b.hotKey;
    }
    // Zones come second, so a button lying over a zone wins; among overlapping zones the highest
    // index does.
    for (int z = std::min<int>(u.zoneCount, kZoneCount) - 1; z >= 0; --z) {
        if (Contains(u.zones[size_t(z)], in.mouseRow, in.mouseCol)) return uint16_t(kZoneKey + z);
    }
    return 0;
}

}  // namespace textkit
