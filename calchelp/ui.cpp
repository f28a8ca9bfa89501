// calchelp/ui.cpp: the help viewer's palette, boxes, keys, tone and cursor.
#include "calchelp/ui.h"

#include <algorithm>

#include "platform/runtime/heap.h"
#include "textkit/video.h"

namespace calchelp {

namespace {

using machine::Machine;
using machine::Regs;
using textkit::VidFillAttr;
using textkit::VidFillRect;
using textkit::VidWriteCentred;
using textkit::VidWriteStr;

constexpr uint16_t kPitChannel2 = 0x42, kPitMode = 0x43, kSpeakerPort = 0x61;
// Selects channel 2 as a square wave whose divisor is sent as two bytes, the low one first; UiBeep
// has to write them in that order.
constexpr uint8_t kChannel2SquareWave = 0xB6;
// Bit 0 of the port lets the timer channel run and bit 1 connects it to the speaker; both are
// needed for a sound.
constexpr uint8_t kGateAndSpeaker = 0x03;
constexpr uint32_t kPitInputHz = 1193180;
constexpr uint16_t kBeepHz = 200;
constexpr uint64_t kBeepNs = 200'000'000;

constexpr uint8_t kFullBlock = 0xDB, kUpperHalf = 0xDF, kLowerHalf = 0xDC;
constexpr uint8_t kScreenRows = 25, kScreenCols = 80;

// Monochrome column, then colour column, in the order of UiColours.
constexpr UiColours kMono{0x00, 0x00, 0x00, 0x70, 0x70, 0x00, 0x00, 0x07, 0x00, 0x0F, 0x0F, 0x0F, 0x0F};
// Backgrounds use the high four bits and foregrounds the low four, so adding one of each can't
// carry: white 0x0F on red 0x40 gives 0x4F.
constexpr UiColours kColour{0x00, 0x10, 0x40, 0x70, 0x20, 0x00, 0x04, 0x07, 0x08, 0x09, 0x0C, 0x0E, 0x0F};

uint8_t UpCase(uint8_t c) { return c >= 'a' && c <= 'z' ? uint8_t(c - 'a' + 'A') : c; }

// The whole screen, kept on the heap while a box covers it. Put back by hand, not by a destructor:
// a program that ends while a box is up must not have the box's screen drawn over its last words.
constexpr uint16_t kScreenBytes = (kScreenRows * kScreenCols + 1) * 2;

// The caller owns the block and must hand it to RestoreScreen, which also frees it.
machine::FarPtr SaveScreen(Machine& pc) {
    const machine::FarPtr block = rt::GetMem(pc, kScreenBytes);
    textkit::VidSaveRect(pc, 1, 1, kScreenRows, kScreenCols, rt::HeapView(pc, block, kScreenBytes));
    return block;
}

void RestoreScreen(Machine& pc, machine::FarPtr block) {
    textkit::VidRestoreRect(pc, 1, 1, rt::HeapView(pc, block, kScreenBytes));
    rt::FreeMem(pc, block, kScreenBytes);
}

// Two cells on each side go to the edge and a blank, so 25 characters need 29. The limit is
// applied before narrowing, as a large length would otherwise wrap to a small width.
uint8_t BoxWidth(size_t textLength) { return uint8_t(std::min<size_t>(textLength + 4, kScreenCols)); }

}  // namespace

UiState& Ui(Machine& pc) { return pc.State<UiState>(); }
const UiColours& Colours(Machine& pc) { return Ui(pc).colours; }

// BIOS function 0 waits for a key and returns its character in AL and its scan code in AH. The
// adjustments below let callers choose by scan code alone.
void UiReadKey(Machine& pc, uint8_t& ch, uint16_t& scan) {
    Regs r;
    r.SetAH(0x00);
    pc.Intr(0x16, r);
    ch = r.AL();
    scan = r.AH();
    if (ch == 0x0D) scan = kScanEnter;
    if (ch == 0xE0) ch = 0;
    // Tab and Shift+Tab share scan code 15 and differ in the character, which is 0 with Shift.
    if (scan == kScanTab && ch == 0) scan = kScanShiftTab;
}

// DOS function 0Ch empties the buffer and then runs the input function named in AL; 0 names none,
// so the call does not wait for a key.
void UiFlushKeys(Machine& pc) {
    Regs r;
    r.ax = 0x0C00;
    pc.Intr(0x21, r);
}

void UiBeep(Machine& pc) {
    if (Ui(pc).silent) return;
    // 1193180 / 200 is cut to 5965, or 174Dh: 4Dh is sent first, then 17h.
    const uint16_t divisor = uint16_t(kPitInputHz / kBeepHz);
    pc.Out8(kPitMode, kChannel2SquareWave);
    pc.Out8(kPitChannel2, uint8_t(divisor));
    pc.Out8(kPitChannel2, uint8_t(divisor >> 8));
    pc.Out8(kSpeakerPort, uint8_t(pc.In8(kSpeakerPort) | kGateAndSpeaker));
    pc.Delay(kBeepNs);
    // Clears just the two bits set above, since the other bits of this port belong to other
    // hardware.
    pc.Out8(kSpeakerPort, uint8_t(pc.In8(kSpeakerPort) & ~kGateAndSpeaker));
}

// Must run after mono is settled and before anything is drawn; until then the palette is all
// zeros.
void UiSetColours(Machine& pc) {
    UiState& ui = Ui(pc);
    ui.colours = ui.mono ? kMono : kColour;
}

// The shadow goes first so that the box covers their overlap. It recolours cells and leaves their
// characters. A depth of 2 moves it 2 columns right and (2 + 1) / 2 = 1 row down. Height and width
// must be at least 2, or the inner sizes wrap.
void UiShadowBox(Machine& pc, uint8_t row, uint8_t col, uint8_t height, uint8_t width, uint8_t depth) {
    const UiColours& c = Colours(pc);
    VidFillAttr(pc, uint8_t(row + (depth + 1) / 2), uint8_t(col + depth), height, width, uint8_t(c.fgDarkGrey + c.bgBlack));
    VidFillRect(pc, row, col, height, 1, uint8_t(c.fgWhite + c.bgBlack), kFullBlock);
    VidFillRect(pc, row, uint8_t(col + width - 1), height, 1, uint8_t(c.fgDarkGrey + c.bgBlack), kFullBlock);
    const uint8_t inner = uint8_t(width - 2);
    VidFillRect(pc, row, uint8_t(col + 1), 1, inner, uint8_t(c.fgWhite + c.bgGrey), kUpperHalf);
    VidFillRect(pc, uint8_t(row + height - 1), uint8_t(col + 1), 1, inner, uint8_t(c.fgDarkGrey + c.bgGrey), kLowerHalf);
    VidFillRect(pc, uint8_t(row + 1), uint8_t(col + 1), uint8_t(height - 2), inner, uint8_t(c.fgDarkGrey + c.bgGrey), ' ');
}

void UiSetCursor(Machine& pc, uint16_t shape) {
    Regs r;
    r.SetAH(0x01);
    r.cx = shape;
    pc.Intr(0x10, r);
}

void UiGetCursor(Machine& pc, uint16_t& shape) {
    Regs r;
    r.SetAH(0x03);
    r.SetBH(0);
    pc.Intr(0x10, r);
    shape = r.cx;
}

void UiWaitKey(Machine& pc, uint8_t& ch, uint16_t& scan, const ByteSet& chars, const ByteSet& scans) {
    for (;;) {
        UiReadKey(pc, ch, scan);
        // Sets need hold only capital letters. The size check comes first because test throws for
        // an index outside the set.
        if (chars.test(UpCase(ch)) || (scan < scans.size() && scans.test(scan))) return;
        UiBeep(pc);
    }
}

void UiSpaceBox(Machine& pc, std::string_view message) {
    const UiColours& c = Colours(pc);
    const machine::FarPtr saved = SaveScreen(pc);
    const uint8_t width = BoxWidth(message.size());
    UiShadowBox(pc, 8, 7, 5, width, 2);
    VidWriteStr(pc, 9, 9, uint8_t(c.fgBlack + c.bgGrey), message);
    VidWriteCentred(pc, 11, 7, uint8_t(7 + width - 1), uint8_t(c.fgRed + c.bgGrey), "Press SPACE BAR.");
    ByteSet chars, scans;
    chars.set();
    // Arrows and function keys arrive with character 0 and are refused by this; F1 gets in through
    // its scan code.
    chars.reset(0);
    scans.set(kScanF1);
    UiState& ui = Ui(pc);
    UiWaitKey(pc, ui.lastChar, ui.lastScan, chars, scans);
    RestoreScreen(pc, saved);
}

void UiProgressBox(Machine& pc, std::string_view message) {
    const UiColours& c = Colours(pc);
    UiShadowBox(pc, 15, 19, 3, BoxWidth(message.size()), 2);
    VidWriteStr(pc, 16, 20, uint8_t(c.fgBlack + c.bgGrey), message);
}

bool UiYesNoBox(Machine& pc, std::string_view line1, std::string_view line2) {
    const UiColours& c = Colours(pc);
    const machine::FarPtr saved = SaveScreen(pc);
    const uint8_t width = BoxWidth(std::max(line1.size(), line2.size()));
    const uint8_t right = uint8_t(7 + width - 1);
    UiShadowBox(pc, 8, 7, 6, width, 2);
    VidWriteCentred(pc, 9, 7, right, uint8_t(c.fgBlack + c.bgGrey), line1);
    VidWriteCentred(pc, 10, 7, right, uint8_t(c.fgBlack + c.bgGrey), line2);
    VidWriteCentred(pc, 12, 7, right, uint8_t(c.fgRed + c.bgGrey), "Press Y or N.");
    ByteSet chars, scans;
    for (const uint8_t k : {uint8_t(0x1B), uint8_t('N'), uint8_t('Y')}) chars.set(k);
    scans.set(kScanF1);
    UiState& ui = Ui(pc);
    UiWaitKey(pc, ui.lastChar, ui.lastScan, chars, scans);
    RestoreScreen(pc, saved);
    // Esc, N and F1 also close the box and count as no. The stored character is as typed, so a
    // small y has to be raised again here.
    return UpCase(ui.lastChar) == 'Y';
}

}  // namespace calchelp
