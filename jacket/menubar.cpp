// jacket/menubar.cpp: the menu bar on row 2: seven titles, a highlight moved by arrows, Tab and the
// titles' first letters, and Enter, F1, F9 or Esc to choose.
#include "jacket/keys.h"
#include "jacket/shell.h"
#include "textkit/video.h"

namespace jacket {

using machine::Machine;

namespace {

// Draws the seven titles, reads keys, and moves the highlight until one item is chosen. MenuBarRun
// draws the bar once and then calls MenuBarKey over and over; each call either moves the item and
// highlights it again, or returns true to end the loop. The key comes through the shared KeyState,
// and items count from 1 while menuTitles counts from 0.
constexpr uint8_t kBarRow = 2;

// Centres the title on column 10 * item: "ReadDir" as item 1 starts at 10 - 7 / 2 = 7.
uint8_t TitleColumn(Machine& pc, uint8_t item) {
    return uint8_t(10 * item - Shell(pc).menuTitles[size_t(item - 1)].size() / 2);
}

// The item whose title starts with the letter, looked for after the current one first; 0 for none.
uint8_t HotItem(Machine& pc, uint8_t item, uint8_t letter) {
    const auto& titles = Shell(pc).menuTitles;
    for (int step = 1; step <= 7; ++step) {
        // From item 7, step 1 gives 7 % 7 + 1 = 1, so the search wraps; step 7 comes back to the
        // item itself.
        const uint8_t i = uint8_t((item - 1 + step) % 7 + 1);
        if (KbdUpper(uint8_t(titles[size_t(i - 1)][0])) == letter) return i;
    }
    return 0;
}

bool IsMenuScan(uint8_t scan) {
    switch (scan) {
    case kScanEsc: case kScanBackspace: case kScanTab: case kScanEnter: case kScanF1: case kScanF9:
    case kScanHome: case kScanLeft: case kScanRight: case kScanEnd: case kScanShiftTab:
        return true;
    default:
        return false;
    }
}

}  // namespace

uint8_t MenuBarRun(Machine& pc, uint8_t item) {
    HintBar(pc, kHintMenuBar);
    MenuBarDraw(pc);
    if (item < kItemReadDir || item > kItemQuit) item = kItemReadDir;
    MenuBarHighlight(pc, item);
    while (!MenuBarKey(pc, item)) {
    }
    return item;
}

void MenuBarDraw(Machine& pc) {
    const ShellState& sh = Shell(pc);
    textkit::VidFillRect(pc, kBarRow, 1, 1, 80, sh.palette.menuBar, ' ');
    for (uint8_t i = 1; i <= 7; ++i) textkit::VidWriteKeep(pc, kBarRow, TitleColumn(pc, i), sh.menuTitles[i - 1]);
}

void MenuBarHighlight(Machine& pc, uint8_t item) {
    const ShellPalette& pal = Palette(pc);
    const uint8_t b = TitleColumn(pc, item);
    const uint8_t length = uint8_t(Shell(pc).menuTitles[size_t(item - 1)].size());
    // Recolouring the whole bar first removes the old highlight, so nobody has to remember which
    // item had it.
    textkit::VidFillAttr(pc, kBarRow, 1, 1, 80, pal.menuBar);
    ShellCursorSet(pc, Cursor(pc).normal);
    // Two cells: the blank before the title and its first letter. The next fill runs one blank
    // past the end, so "ReadDir" at column 7 colours columns 6 to 14.
    textkit::VidFillAttr(pc, kBarRow, uint8_t(b - 1), 1, 2, pal.menuHot);
    textkit::VidFillAttr(pc, kBarRow, uint8_t(b + 1), 1, length, pal.menuHighlight);
    textkit::VidGotoRC(pc, kBarRow, b);
}

void MenuBarFlash(Machine& pc, uint8_t item) {
    const uint8_t b = TitleColumn(pc, item);
    const uint8_t length = uint8_t(Shell(pc).menuTitles[size_t(item - 1)].size());
    textkit::VidFillAttr(pc, kBarRow, uint8_t(b - 1), 1, uint8_t(length + 2), Palette(pc).menuChosen);
}

bool MenuBarKey(Machine& pc, uint8_t& item) {
    KeyState& keys = Keys(pc);
    uint8_t hot = 0;
    for (;;) {
        KbdReadShared(pc);
        // Keys without a character give ch 0 and skip the letter search.
        hot = keys.ch != 0 ? HotItem(pc, item, KbdUpper(keys.ch)) : 0;
        if (IsMenuScan(keys.scan) || keys.ch == ' ' || hot != 0) break;
    }
    switch (keys.scan) {
    case kScanEnter:
        MenuBarFlash(pc, item);
        return true;
    case kScanF1: case kScanF9: case kScanEsc:
        item = keys.scan == kScanF1 ? kItemHelp : keys.scan == kScanF9 ? kItemAbout : kItemQuit;
        MenuBarHighlight(pc, item);
        return true;
    case kScanLeft: case kScanBackspace: case kScanShiftTab:
        item = item == kItemReadDir ? kItemQuit : uint8_t(item - 1);
        break;
    case kScanRight: case kScanTab:
        item = item == kItemQuit ? kItemReadDir : uint8_t(item + 1);
        break;
    case kScanHome: item = kItemReadDir; break;
    case kScanEnd: item = kItemQuit; break;
    default:
        if (keys.ch == ' ') item = item == kItemQuit ? kItemReadDir : uint8_t(item + 1);
        else item = hot;
        break;
    }
    MenuBarHighlight(pc, item);
    return false;
}

}  // namespace jacket
