// popcalc/calc_window.cpp: the calculator window: opening over the screen, the key loop, the
// keypad highlight, the NumLock key and the help face.
#include "popcalc/calc_window.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include "platform/runtime/input.h"
#include "popcalc/calc_engine.h"

namespace popcalc {

using machine::Machine;
using machine::Regs;

namespace {

constexpr uint16_t kColorSeg = 0xB800, kMonoSeg = 0xB000;
constexpr uint16_t kRowBytes = 160;          // the window always draws on an 80-column page
constexpr uint16_t kTickCount = 0x006C;      // in the BIOS data area
constexpr uint16_t kKeyboardFlags = 0x0017;
constexpr uint8_t kNumLockBit = 0x20;
constexpr uint16_t kKeyEsc = 0x1B, kKeyEnter = 0x0D, kKeyBackspace = 0x08;

constexpr uint8_t kKeyAttr = 0x70, kHighlightAttr = 0xF0, kFlashAttr = 0x07, kNumLockOnAttr = 0x7F;
constexpr uint8_t kFlashTicks = 2;

// Where the texts stand on the face.
constexpr uint8_t kNumberCol = 40, kMarkerCol = 55, kMemoryCol = 22, kEntryRow = 9;
constexpr uint8_t kTapeCol = 40, kTapeTopRow = 7, kTapeWidth = 17, kTapeRows = 3;
constexpr uint8_t kUnitsCol = 49;

// Columns and rows count from 1: column 40, row 9 gives 8 * 160 + 39 * 2 = 1358. That byte is the
// character; its attribute is the next one.
uint16_t CellOffset(uint8_t col, uint8_t row) { return uint16_t((row - 1) * kRowBytes + (col - 1) * 2); }

CalcState& Calc(Machine& pc) { return pc.State<CalcState>(); }
CalcWindowState& Window(Machine& pc) { return pc.State<CalcWindowState>(); }

// Changes attributes alone, so the key's label stays on the screen.
void PaintKey(Machine& pc, uint8_t index, uint8_t attr) {
    const KeypadKey& k = kKeypadKeys[index];
    CalcFillAttr(pc, k.x, k.y, k.width, k.height, attr);
}

// Leaves the key in the plain attribute, so a highlight must be ended before the flash or its
// state and the screen would disagree.
void FlashKey(Machine& pc, uint8_t index) {
    PaintKey(pc, index, kFlashAttr);
    CalcDelayTicks(pc, kFlashTicks);
    PaintKey(pc, index, kKeyAttr);
}

// The key a keypad key's code stands for, found by its code; letters in either case, Del as CA.
std::optional<uint8_t> KeyIndexOf(uint16_t key) {
    if (key == kKeyDel) key = 'A';
    // Only single-byte codes may go to toupper; extended keys such as 0x3B00 are outside its range
    // and are compared as they are.
    if (key < 0x100) key = uint16_t(std::toupper(key));
    for (uint8_t i = 0; i < kKeypadKeys.size(); ++i) {
        if (kKeypadKeys[i].code == key) return i;
    }
    return std::nullopt;
}

// The highlight goes; the NUM LOCK key then shows its state again at the next pass.
void EndNavigation(Machine& pc) {
    CalcState& s = Calc(pc);
    if (s.keyboardMode) return;
    s.keyboardMode = true;
    PaintKey(pc, uint8_t(s.selectedKey), kKeyAttr);
    // The plain attribute just painted has wiped out the on or off colour of this key, and an
    // unchanged NumLock state would not bring it back without the flag.
    if (s.selectedKey == kNumLockKey) Window(pc).numLockRepaint = true;
}

// Called on each pass of the key loop, but paints only when the state has changed or a repaint was
// asked for.
void ShowNumLock(Machine& pc) {
    CalcState& s = Calc(pc);
    CalcWindowState& w = Window(pc);
    // The highlight has priority on this key; the state is painted once the highlight has moved
    // away or ended.
    if (!s.keyboardMode && s.selectedKey == kNumLockKey) return;
    const uint16_t state = rt::ShiftFlags(pc) & kNumLockBit;
    if (state == s.numLockShown && !w.numLockRepaint) return;
    s.numLockShown = state;
    w.numLockRepaint = false;
    PaintKey(pc, kNumLockKey, state != 0 ? kNumLockOnAttr : kKeyAttr);
}

// Only the BIOS flag changes here. ShowNumLock sees on its next pass that the flag differs from
// numLockShown and paints the key.
void ToggleNumLock(Machine& pc) {
    auto& m = pc.mem;
    const uint8_t flags = m.Byte(machine::kDataSeg, kKeyboardFlags);
    m.SetByte(machine::kDataSeg, kKeyboardFlags,
              Calc(pc).numLockShown != 0 ? uint8_t(flags & ~kNumLockBit) : uint8_t(flags | kNumLockBit));
    rt::KeyPressed(pc);   // at a look at the keyboard the BIOS sets its lights from the flags
}

// The two swaps must stay paired: the first saves the calculator face in the buffer, the second
// puts it back and returns the help face to the buffer.
void ShowHelp(Machine& pc) {
    CalcWindowState& w = Window(pc);
    CalcSwapRect(pc, kWindowCol, kWindowRow, kWindowWidth, kWindowHeight, w.CalcHelpImage);
    // The key that ends the help is used up here, so Esc returns to the calculator and does not
    // close the window.
    while (CalcReadKey(pc) == 0) {
    }
    CalcSwapRect(pc, kWindowCol, kWindowRow, kWindowWidth, kWindowHeight, w.CalcHelpImage);
}

void Navigate(Machine& pc, uint16_t arrow) {
    CalcState& s = Calc(pc);
    // The first arrow only brings up the highlight where it last stood; it moves from the second
    // arrow on. From F1 (index 0), Right leads to index 3, the 'S' key.
    if (s.keyboardMode) {
        s.keyboardMode = false;
        PaintKey(pc, uint8_t(s.selectedKey), kHighlightAttr);
        return;
    }
    const KeypadKey& k = kKeypadKeys[s.selectedKey];
    const uint8_t next = arrow == kKeyUp ? k.up : arrow == kKeyDown ? k.down : arrow == kKeyLeft ? k.left : k.right;
    PaintKey(pc, uint8_t(s.selectedKey), kKeyAttr);
    if (s.selectedKey == kNumLockKey) Window(pc).numLockRepaint = true;
    s.selectedKey = next;
    PaintKey(pc, next, kHighlightAttr);
}

// What a keypad key does once its key has flashed.
void RunAction(Machine& pc, uint8_t index) {
    CalcState& s = Calc(pc);
    const uint16_t code = kKeypadKeys[index].code;
    switch (code) {
    case kKeyF1: ShowHelp(pc); return;
    case kKeyBackspace: CalcBackspace(s); return;
    case 'N': ToggleNumLock(pc); return;
    case 'S': CalcToggleSign(s); return;
    case 'P': CalcMemAdd(s); return;
    case 'M': CalcMemSub(s); return;
    case 'C': CalcMemClear(s); return;
    case 'R': CalcMemRecall(s); return;
    case 'A': CalcClearAll(s); return;
    case 'E': CalcClearEntry(s); return;
    case '.': CalcPoint(s); return;
    case '=': CalcEquals(s); return;
    case '+': case '-': case '*': case '/': CalcOperator(s, char(code)); return;
    // The codes not named above are the ten digits, so the default needs no check while the table
    // stays that way.
    default: CalcDigit(s, char(code)); return;
    }
}

// Navigation ends first, so typing a key while the highlight shows removes it; selectedKey is kept
// for the next arrow.
void PressKey(Machine& pc, uint8_t index) {
    EndNavigation(pc);
    FlashKey(pc, index);
    RunAction(pc, index);
}

// Enter: "=" while typing; on the highlight, the highlighted key (which flashes twice).
uint16_t EnterKey(Machine& pc) {
    CalcState& s = Calc(pc);
    if (s.keyboardMode) return '=';
    // The index is read before EndNavigation. The returned code goes back through KeyIndexOf, so
    // codes in the key table must be unique or another key would run.
    const uint8_t index = uint8_t(s.selectedKey);
    EndNavigation(pc);
    FlashKey(pc, index);
    return kKeypadKeys[index].code;
}

std::string_view Chars(const NumberText& t) { return std::string_view(t.data(), kNumberLength); }

// The numbers, the tape and the cursor as the engine left them; tape moves scroll up first.
void ShowState(Machine& pc) {
    CalcState& s = Calc(pc);
    // After three moves every tape row has been replaced, so further scrolling would show nothing
    // new. The count is then cleared, or the next key would scroll again.
    for (uint16_t i = 0; i < std::min<uint16_t>(s.tapeShifts, kTapeRows); ++i) {
        CalcScrollTape(pc, kTapeCol, kTapeTopRow, kTapeWidth, kTapeRows);
    }
    s.tapeShifts = 0;
    for (uint8_t i = 0; i < kTapeRows; ++i) {
        // The newest line, index 0, goes on row 8 just above the entry; indexes 1 and 2 go on rows
        // 7 and 6.
        const uint8_t row = uint8_t(kEntryRow - 1 - i);
        CalcWriteStr(pc, kNumberCol, row, Chars(s.tape[i].text));
        CalcWriteStr(pc, kMarkerCol, row, std::string_view(s.tape[i].marker.data(), 2));
    }
    CalcWriteStr(pc, kNumberCol, kEntryRow, Chars(s.entry));
    CalcWriteStr(pc, kMemoryCol, kEntryRow, Chars(s.memory));
    // Entry index 0 stands at column 40, so decPos 11 puts the cursor on column 51, the first
    // decimal. Integer entry keeps it on the units digit at column 49.
    s.cursorCol = s.decimalEntry ? uint8_t(kNumberCol + s.decPos) : kUnitsCol;
    s.cursorRow = kEntryRow;
    CalcSetCursor(pc, s.cursorCol, s.cursorRow);
}

// One key: false when it closes the window.
bool HandleKey(Machine& pc, uint16_t key) {
    if (key == kKeyEsc) return false;
    if (key == kKeyUp || key == kKeyDown || key == kKeyLeft || key == kKeyRight) {
        Navigate(pc, key);
        return true;
    }
    if (key == kKeyEnter) key = EnterKey(pc);
    const std::optional<uint8_t> index = KeyIndexOf(key);
    // An unknown key does nothing and leaves a highlight in place.
    if (!index) return true;
    PressKey(pc, *index);
    ShowState(pc);
    return true;
}

// Polls instead of waiting for a key, so a NumLock change shows on the face even when nothing is
// typed.
void KeyLoop(Machine& pc) {
    for (;;) {
        ShowNumLock(pc);
        const uint16_t key = CalcReadKey(pc);
        if (key != 0 && !HandleKey(pc, key)) return;
    }
}

// A face shorter than the image leaves zeros at the end; a longer one is cut.
FaceImage ImageOf(std::span<const uint8_t> face) {
    FaceImage image{};
    std::copy_n(face.begin(), std::min(face.size(), image.size()), image.begin());
    return image;
}

}  // namespace

CalcWindowState::CalcWindowState() : CalcKeypadImage(ImageOf(KeypadFace())), CalcHelpImage(ImageOf(HelpFace())) {}

void CalcPopup(Machine& pc) {
    CalcWindowState& w = Window(pc);
    w.videoSeg = CalcVideoSegment(pc);
    if (w.videoSeg == 0) return;
    CalcGetCursor(pc, w.savedCol, w.savedRow);
    // From here until the closing swap the buffer holds the covered screen. The closing swap saves
    // the face as it then looks, tape and highlight included, which is why the next opening shows
    // it unchanged.
    CalcSwapRect(pc, kWindowCol, kWindowRow, kWindowWidth, kWindowHeight, w.CalcKeypadImage);
    const CalcState& s = Calc(pc);
    CalcSetCursor(pc, s.cursorCol, s.cursorRow);
    KeyLoop(pc);
    CalcSwapRect(pc, kWindowCol, kWindowRow, kWindowWidth, kWindowHeight, w.CalcKeypadImage);
    CalcSetCursor(pc, w.savedCol, w.savedRow);
}

// BIOS function 0Fh returns the video mode in AL: 7 is monochrome text, 0 to 3 are colour text.
uint16_t CalcVideoSegment(Machine& pc) {
    Regs r;
    r.SetAH(0x0F);
    pc.Intr(0x10, r);
    const uint8_t mode = r.AL();
    if (mode == 7) return kMonoSeg;
    return mode <= 3 ? kColorSeg : 0;
}

void CalcSetCursor(Machine& pc, uint8_t col, uint8_t row) {
    Regs r;
    r.SetAH(0x02);
    r.SetBH(0);
    // The BIOS counts rows and columns from 0, the window from 1.
    r.SetDH(uint8_t(row - 1));
    r.SetDL(uint8_t(col - 1));
    pc.Intr(0x10, r);
}

void CalcGetCursor(Machine& pc, uint8_t& col, uint8_t& row) {
    Regs r;
    r.SetAH(0x03);
    r.SetBH(0);
    pc.Intr(0x10, r);
    col = uint8_t(r.DL() + 1);
    row = uint8_t(r.DH() + 1);
}

uint16_t CalcReadKey(Machine& pc) {
    if (!rt::KeyPressed(pc)) return 0;
    const uint16_t key = rt::ReadKeyWord(pc);
    // The low byte is the character and the high byte the scan code. Extended keys have a zero low
    // byte, so F1 stays 0x3B00 while '7' comes back as 0x37.
    return uint8_t(key) != 0 ? uint8_t(key) : key;
}

void CalcDelayTicks(Machine& pc, uint32_t n) {
    const uint32_t start = pc.mem.Dword(machine::kDataSeg, kTickCount);
    for (;;) {
        const uint32_t now = rt::Ticks(pc);
        // The BIOS tick count returns to 0 at midnight; a count below the start ends the wait,
        // since the difference would no longer measure it. A wait of 2 lasts between one and two
        // ticks, as it can begin in mid-tick.
        if (now < start || now - start >= n) return;
    }
}

// Exchanges screen and buffer byte by byte, so a second call with the same arguments undoes the
// first. The buffer holds the rows without gaps, 39 * 2 = 78 bytes each for the window.
void CalcSwapRect(Machine& pc, uint8_t col, uint8_t row, uint8_t width, uint8_t height, std::span<uint8_t> buffer) {
    const uint16_t seg = Window(pc).videoSeg;
    size_t at = 0;
    for (uint8_t r = 0; r < height; ++r) {
        for (uint16_t b = 0; b < uint16_t(width) * 2 && at < buffer.size(); ++b, ++at) {
            const uint16_t off = uint16_t(CellOffset(col, uint8_t(row + r)) + b);
            const uint8_t screen = pc.mem.Byte(seg, off);
            pc.mem.SetByte(seg, off, buffer[at]);
            buffer[at] = screen;
        }
    }
}

// Copies each row to the one above, so row must be at least 2. Going from top to bottom reads each
// row before it is overwritten. For the tape, rows 7 to 9 move to 6 to 8, which carries the entry
// line onto the tape.
void CalcScrollTape(Machine& pc, uint8_t col, uint8_t row, uint8_t width, uint8_t count) {
    const uint16_t seg = Window(pc).videoSeg;
    for (uint8_t r = row; r < row + count; ++r) {
        for (uint8_t c = 0; c < width; ++c) {
            const uint16_t from = CellOffset(uint8_t(col + c), r);
            pc.mem.SetByte(seg, uint16_t(from - kRowBytes), pc.mem.Byte(seg, from));
        }
    }
}

// Steps over the attribute bytes, so text takes the colours already on the face.
void CalcWriteStr(Machine& pc, uint8_t col, uint8_t row, std::string_view text) {
    const uint16_t seg = Window(pc).videoSeg;
    uint16_t off = CellOffset(col, row);
    for (char c : text) {
        if (c == 0) break;
        pc.mem.SetByte(seg, off, uint8_t(c));
        off = uint16_t(off + 2);
    }
}

void CalcFillAttr(Machine& pc, uint8_t col, uint8_t row, uint8_t width, uint8_t height, uint8_t attr) {
    const uint16_t seg = Window(pc).videoSeg;
    for (uint8_t r = 0; r < height; ++r) {
        for (uint8_t c = 0; c < width; ++c) {
            pc.mem.SetByte(seg, uint16_t(CellOffset(uint8_t(col + c), uint8_t(row + r)) + 1), attr);
        }
    }
}

}  // namespace popcalc
