// platform/bios/keyboard.cpp: int 09h (scan codes to key words) and int 16h, the keyboard services.
#include <array>

#include "platform/bios/bios.h"

namespace bios {

using machine::kDataSeg;
using machine::Machine;
using machine::Regs;

namespace {

// Key words of a US keyboard by scan code: normal, shifted, with Ctrl, with Alt. 0: no key word.
// A low byte of F0h marks the combinations only a 101-key BIOS knows; function 00h drops them.
struct KeyRow {
    uint16_t normal, shift, ctrl, alt;
};

constexpr std::array<KeyRow, 0x59> kKeys = {{
    {0, 0, 0, 0},                              // 00
    {0x011B, 0x011B, 0x011B, 0x01F0},          // 01 Esc
    {0x0231, 0x0221, 0, 0x7800},               // 02 1 !
    {0x0332, 0x0340, 0x0300, 0x7900},          // 03 2 @
    {0x0433, 0x0423, 0, 0x7A00},               // 04 3 #
    {0x0534, 0x0524, 0, 0x7B00},               // 05 4 $
    {0x0635, 0x0625, 0, 0x7C00},               // 06 5 %
    {0x0736, 0x075E, 0x071E, 0x7D00},          // 07 6 ^
    {0x0837, 0x0826, 0, 0x7E00},               // 08 7 &
    {0x0938, 0x092A, 0, 0x7F00},               // 09 8 *
    {0x0A39, 0x0A28, 0, 0x8000},               // 0A 9 (
    {0x0B30, 0x0B29, 0, 0x8100},               // 0B 0 )
    {0x0C2D, 0x0C5F, 0x0C1F, 0x8200},          // 0C - _
    {0x0D3D, 0x0D2B, 0, 0x8300},               // 0D = +
    {0x0E08, 0x0E08, 0x0E7F, 0x0EF0},          // 0E Backspace
    {0x0F09, 0x0F00, 0x9400, 0xA500},          // 0F Tab
    {0x1071, 0x1051, 0x1011, 0x1000},          // 10 q
    {0x1177, 0x1157, 0x1117, 0x1100},          // 11 w
    {0x1265, 0x1245, 0x1205, 0x1200},          // 12 e
    {0x1372, 0x1352, 0x1312, 0x1300},          // 13 r
    {0x1474, 0x1454, 0x1414, 0x1400},          // 14 t
    {0x1579, 0x1559, 0x1519, 0x1500},          // 15 y
    {0x1675, 0x1655, 0x1615, 0x1600},          // 16 u
    {0x1769, 0x1749, 0x1709, 0x1700},          // 17 i
    {0x186F, 0x184F, 0x180F, 0x1800},          // 18 o
    {0x1970, 0x1950, 0x1910, 0x1900},          // 19 p
    {0x1A5B, 0x1A7B, 0x1A1B, 0x1AF0},          // 1A [ {
    {0x1B5D, 0x1B7D, 0x1B1D, 0x1BF0},          // 1B ] }
    {0x1C0D, 0x1C0D, 0x1C0A, 0x1CF0},          // 1C Enter
    {0, 0, 0, 0},                              // 1D Ctrl
    {0x1E61, 0x1E41, 0x1E01, 0x1E00},          // 1E a
    {0x1F73, 0x1F53, 0x1F13, 0x1F00},          // 1F s
    {0x2064, 0x2044, 0x2004, 0x2000},          // 20 d
    {0x2166, 0x2146, 0x2106, 0x2100},          // 21 f
    {0x2267, 0x2247, 0x2207, 0x2200},          // 22 g
    {0x2368, 0x2348, 0x2308, 0x2300},          // 23 h
    {0x246A, 0x244A, 0x240A, 0x2400},          // 24 j
    {0x256B, 0x254B, 0x250B, 0x2500},          // 25 k
    {0x266C, 0x264C, 0x260C, 0x2600},          // 26 l
    {0x273B, 0x273A, 0, 0x27F0},               // 27 ; :
    {0x2827, 0x2822, 0, 0x28F0},               // 28 ' "
    {0x2960, 0x297E, 0, 0x29F0},               // 29 ` ~
    {0, 0, 0, 0},                              // 2A Left Shift
    {0x2B5C, 0x2B7C, 0x2B1C, 0x2BF0},          // 2B \ |
    {0x2C7A, 0x2C5A, 0x2C1A, 0x2C00},          // 2C z
    {0x2D78, 0x2D58, 0x2D18, 0x2D00},          // 2D x
    {0x2E63, 0x2E43, 0x2E03, 0x2E00},          // 2E c
    {0x2F76, 0x2F56, 0x2F16, 0x2F00},          // 2F v
    {0x3062, 0x3042, 0x3002, 0x3000},          // 30 b
    {0x316E, 0x314E, 0x310E, 0x3100},          // 31 n
    {0x326D, 0x324D, 0x320D, 0x3200},          // 32 m
    {0x332C, 0x333C, 0, 0x33F0},               // 33 , <
    {0x342E, 0x343E, 0, 0x34F0},               // 34 . >
    {0x352F, 0x353F, 0, 0x35F0},               // 35 / ?
    {0, 0, 0, 0},                              // 36 Right Shift
    {0x372A, 0x372A, 0x9600, 0x37F0},          // 37 keypad *
    {0, 0, 0, 0},                              // 38 Alt
    {0x3920, 0x3920, 0x3920, 0x3920},          // 39 Space
    {0, 0, 0, 0},                              // 3A Caps Lock
    {0x3B00, 0x5400, 0x5E00, 0x6800},          // 3B F1
    {0x3C00, 0x5500, 0x5F00, 0x6900},          // 3C F2
    {0x3D00, 0x5600, 0x6000, 0x6A00},          // 3D F3
    {0x3E00, 0x5700, 0x6100, 0x6B00},          // 3E F4
    {0x3F00, 0x5800, 0x6200, 0x6C00},          // 3F F5
    {0x4000, 0x5900, 0x6300, 0x6D00},          // 40 F6
    {0x4100, 0x5A00, 0x6400, 0x6E00},          // 41 F7
    {0x4200, 0x5B00, 0x6500, 0x6F00},          // 42 F8
    {0x4300, 0x5C00, 0x6600, 0x7000},          // 43 F9
    {0x4400, 0x5D00, 0x6700, 0x7100},          // 44 F10
    {0, 0, 0, 0},                              // 45 Num Lock
    {0, 0, 0, 0},                              // 46 Scroll Lock
    {0x4700, 0x4737, 0x7700, 0},               // 47 keypad 7 Home
    {0x4800, 0x4838, 0x8D00, 0},               // 48 keypad 8 Up
    {0x4900, 0x4939, 0x8400, 0},               // 49 keypad 9 PgUp
    {0x4A2D, 0x4A2D, 0x8E00, 0x4AF0},          // 4A keypad -
    {0x4B00, 0x4B34, 0x7300, 0},               // 4B keypad 4 Left
    {0x4CF0, 0x4C35, 0x8F00, 0},               // 4C keypad 5
    {0x4D00, 0x4D36, 0x7400, 0},               // 4D keypad 6 Right
    {0x4E2B, 0x4E2B, 0x9000, 0x4EF0},          // 4E keypad +
    {0x4F00, 0x4F31, 0x7500, 0},               // 4F keypad 1 End
    {0x5000, 0x5032, 0x9100, 0},               // 50 keypad 2 Down
    {0x5100, 0x5133, 0x7600, 0},               // 51 keypad 3 PgDn
    {0x5200, 0x5230, 0x9200, 0},               // 52 keypad 0 Ins
    {0x5300, 0x532E, 0x9300, 0},               // 53 keypad . Del
    {0, 0, 0, 0},                              // 54 SysReq
    {0, 0, 0, 0},                              // 55
    {0x565C, 0x567C, 0, 0},                    // 56 102nd key
    {0x8500, 0x8700, 0x8900, 0x8B00},          // 57 F11
    {0x8600, 0x8800, 0x8A00, 0x8C00},          // 58 F12
}};

// Grey keys (after E0h): the keypad word with E0h in the low byte; Alt gives the A0h-range codes.
struct GreyRow {
    uint8_t scan;
    uint16_t normal, ctrl, alt;
};
constexpr std::array<GreyRow, 12> kGrey = {{
    {0x47, 0x47E0, 0x77E0, 0x9700}, {0x48, 0x48E0, 0x8DE0, 0x9800}, {0x49, 0x49E0, 0x84E0, 0x9900},
    {0x4B, 0x4BE0, 0x73E0, 0x9B00}, {0x4D, 0x4DE0, 0x74E0, 0x9D00}, {0x4F, 0x4FE0, 0x75E0, 0x9F00},
    {0x50, 0x50E0, 0x91E0, 0xA000}, {0x51, 0x51E0, 0x76E0, 0xA100}, {0x52, 0x52E0, 0x92E0, 0xA200},
    {0x53, 0x53E0, 0x93E0, 0xA300}, {0x35, 0xE02F, 0x9500, 0xA400}, {0x1C, 0xE00D, 0xE00A, 0xA600},
}};

constexpr uint8_t kE1Last = 0x01, kE0Last = 0x02, kRightCtrl = 0x04, kRightAlt = 0x08, kEnhanced = 0x10;

bool IsLetter(uint8_t scan) {
    return (scan >= 0x10 && scan <= 0x19) || (scan >= 0x1E && scan <= 0x26) || (scan >= 0x2C && scan <= 0x32);
}

void StoreKey(Machine& pc, uint16_t word) {
    auto& m = pc.mem;
    const uint16_t tail = m.Word(kDataSeg, kBufferTail);
    uint16_t next = uint16_t(tail + 2);
    if (next >= m.Word(kDataSeg, kBufferEnd)) next = m.Word(kDataSeg, kBufferStart);
    if (next == m.Word(kDataSeg, kBufferHead)) return;  // buffer full: the key is lost
    m.SetWord(kDataSeg, tail, word);
    m.SetWord(kDataSeg, kBufferTail, next);
}

// The shift and lock keys: returns true when the scan code was one of them.
bool ShiftKey(Machine& pc, uint8_t code, bool release, bool grey) {
    auto& m = pc.mem;
    uint8_t f1 = m.Byte(kDataSeg, kShiftFlags);
    uint8_t f2 = m.Byte(kDataSeg, kShiftFlags2);
    uint8_t f3 = m.Byte(kDataSeg, kKbdFlags3);
    auto setBit = [release](uint8_t& f, uint8_t bit) { f = release ? uint8_t(f & ~bit) : uint8_t(f | bit); };
    switch (code) {
    case 0x2A:
        if (grey) return true;  // the fake shift around grey keys
        setBit(f1, kLeftShift);
        break;
    case 0x36:
        if (grey) return true;
        setBit(f1, kRightShift);
        break;
    case 0x1D:
        if (grey) setBit(f3, kRightCtrl); else setBit(f2, 0x01);
        f1 = ((f2 & 0x01) || (f3 & kRightCtrl)) ? uint8_t(f1 | kCtrl) : uint8_t(f1 & ~kCtrl);
        break;
    case 0x38: {
        const bool wasAlt = (f1 & kAlt) != 0;
        if (grey) setBit(f3, kRightAlt); else setBit(f2, 0x02);
        f1 = ((f2 & 0x02) || (f3 & kRightAlt)) ? uint8_t(f1 | kAlt) : uint8_t(f1 & ~kAlt);
        if (release && wasAlt && !(f1 & kAlt)) {  // Alt up ends a keypad character entry
            const uint8_t value = m.Byte(kDataSeg, kAltKeypad);
            m.SetByte(kDataSeg, kAltKeypad, 0);
            if (value != 0) StoreKey(pc, value);
        }
        break;
    }
    case 0x3A:
    case 0x45:
    case 0x46: {
        const uint8_t held = code == 0x3A ? 0x40 : code == 0x45 ? 0x20 : 0x10;
        const uint8_t lock = code == 0x3A ? kCapsOn : code == 0x45 ? kNumOn : kScrollOn;
        if (code == 0x46 && (f1 & kCtrl) && !release) return false;  // Ctrl+Break: handled by the caller
        if (!release && !(f2 & held)) f1 ^= lock;  // toggles once per press, not on repeat
        setBit(f2, held);
        break;
    }
    default:
        return false;
    }
    m.SetByte(kDataSeg, kShiftFlags, f1);
    m.SetByte(kDataSeg, kShiftFlags2, f2);
    m.SetByte(kDataSeg, kKbdFlags3, f3);
    m.SetByte(kDataSeg, kKbdLeds, uint8_t((f1 >> 4) & 7));
    return true;
}

uint16_t GreyWord(uint8_t code, uint8_t f1) {
    for (const GreyRow& g : kGrey) {
        if (g.scan != code) continue;
        if (f1 & kAlt) return g.alt;
        if (f1 & kCtrl) return g.ctrl;
        return g.normal;
    }
    return 0;
}

uint16_t PlainWord(Machine& pc, uint8_t code, uint8_t f1) {
    if (code >= kKeys.size()) return 0;
    const KeyRow& k = kKeys[code];
    const bool keypad = code >= 0x47 && code <= 0x53 && code != 0x4A && code != 0x4E;
    if (f1 & kAlt) {
        if (keypad && code != 0x53) {  // Alt and keypad digits enter a character code
            static constexpr uint8_t kDigit[] = {7, 8, 9, 0, 4, 5, 6, 0, 1, 2, 3, 0};
            const uint8_t digit = kDigit[code - 0x47];
            auto& m = pc.mem;
            m.SetByte(kDataSeg, kAltKeypad, uint8_t(m.Byte(kDataSeg, kAltKeypad) * 10 + digit));
            return 0;
        }
        return k.alt;
    }
    if (f1 & kCtrl) return k.ctrl;
    const bool shifted = (f1 & (kLeftShift | kRightShift)) != 0;
    if (keypad) return (shifted != ((f1 & kNumOn) != 0)) ? k.shift : k.normal;
    if (IsLetter(code) && (f1 & kCapsOn)) return shifted ? k.normal : k.shift;
    return shifted ? k.shift : k.normal;
}

void KeyboardInterrupt(Machine& pc, Regs&) {
    auto& m = pc.mem;
    const uint8_t scan = pc.In8(0x60);
    uint8_t f3 = m.Byte(kDataSeg, kKbdFlags3);
    if (scan == 0xE0 || scan == 0xE1) {
        m.SetByte(kDataSeg, kKbdFlags3, uint8_t(f3 | (scan == 0xE0 ? kE0Last : kE1Last) | kEnhanced));
        pc.Out8(0x20, 0x20);
        return;
    }
    if (f3 & kE1Last) {  // Pause sends E1 1D 45 E1 9D C5: its Ctrl and Num Lock codes are not keys
        if ((scan & 0x7F) != 0x1D) m.SetByte(kDataSeg, kKbdFlags3, uint8_t(f3 & ~kE1Last));
        pc.Out8(0x20, 0x20);
        return;
    }
    const bool grey = (f3 & kE0Last) != 0;
    m.SetByte(kDataSeg, kKbdFlags3, uint8_t(f3 & ~kE0Last));
    const bool release = (scan & 0x80) != 0;
    const uint8_t code = scan & 0x7F;
    if (!ShiftKey(pc, code, release, grey) && !release) {
        uint8_t f1 = m.Byte(kDataSeg, kShiftFlags);
        const uint8_t f2 = m.Byte(kDataSeg, kShiftFlags2);
        if (code == 0x46 && (f1 & kCtrl)) {  // Ctrl+Break
            m.SetWord(kDataSeg, kBufferHead, m.Word(kDataSeg, kBufferTail));
            m.SetByte(kDataSeg, kBreakFlag, 0x80);
            StoreKey(pc, 0x0000);
            pc.Out8(0x20, 0x20);
            Regs br;
            pc.Intr(0x1B, br);
            return;
        }
        if (code == 0x37 && grey) {  // PrtSc
            pc.Out8(0x20, 0x20);
            Regs pr;
            pc.Intr(0x05, pr);
            return;
        }
        const bool insertKey = code == 0x52 && !(f1 & kAlt) && !(f1 & kCtrl) &&
                               (grey || ((f1 & (kLeftShift | kRightShift)) != 0) == ((f1 & kNumOn) != 0));
        if (insertKey && !(f2 & 0x80)) f1 ^= kInsertOn;
        if (code == 0x52) m.SetByte(kDataSeg, kShiftFlags2, uint8_t(f2 | 0x80));
        m.SetByte(kDataSeg, kShiftFlags, f1);
        const uint16_t word = grey ? GreyWord(code, f1) : PlainWord(pc, code, f1);
        if (word != 0) StoreKey(pc, word);
    } else if (release && code == 0x52) {
        m.SetByte(kDataSeg, kShiftFlags2, uint8_t(m.Byte(kDataSeg, kShiftFlags2) & ~0x80));
    }
    pc.Out8(0x20, 0x20);
}

// Reads (and with remove, takes) the next key; returns false when the buffer is empty.
bool NextStored(Machine& pc, uint16_t& word, bool remove) {
    auto& m = pc.mem;
    const uint16_t head = m.Word(kDataSeg, kBufferHead);
    if (head == m.Word(kDataSeg, kBufferTail)) return false;
    word = m.Word(kDataSeg, head);
    if (remove) {
        uint16_t next = uint16_t(head + 2);
        if (next >= m.Word(kDataSeg, kBufferEnd)) next = m.Word(kDataSeg, kBufferStart);
        m.SetWord(kDataSeg, kBufferHead, next);
    }
    return true;
}

// One look at the buffer in the standard or extended translation; keys that the standard calls
// cannot return are taken out and skipped.
bool PeekTranslated(Machine& pc, bool extended, uint16_t& out) {
    uint16_t word;
    while (NextStored(pc, word, false)) {
        if (extended) {
            out = ExtendedKeyWord(word);
            return true;
        }
        bool valid;
        out = StandardKeyWord(word, valid);
        if (valid) return true;
        NextStored(pc, word, true);
    }
    return false;
}

void KeyboardService(Machine& pc, Regs& r) {
    pc.Sti();
    const uint8_t fn = r.AH();
    const bool extended = fn >= 0x10;
    switch (fn) {
    case 0x00:
    case 0x10: {
        uint16_t word;
        while (!PeekTranslated(pc, extended, word)) {
            pc.InputWait(machine::WaitKind::Block);
            if (PeekTranslated(pc, extended, word)) break;
            pc.WaitForEvent();
        }
        uint16_t raw;
        NextStored(pc, raw, true);
        r.ax = word;
        break;
    }
    case 0x01:
    case 0x11: {
        uint16_t word = 0;
        bool found = PeekTranslated(pc, extended, word);
        if (!found) {
            pc.InputWait(machine::WaitKind::Poll);
            pc.Idle();
            found = PeekTranslated(pc, extended, word);
        }
        r.SetZero(!found);
        if (found) r.ax = word;
        break;
    }
    case 0x02:
        r.SetAL(pc.mem.Byte(kDataSeg, kShiftFlags));
        break;
    case 0x05:
        StoreKey(pc, r.cx);
        r.SetAL(0);
        break;
    case 0x12: {
        const uint8_t f2 = pc.mem.Byte(kDataSeg, kShiftFlags2);
        const uint8_t f3 = pc.mem.Byte(kDataSeg, kKbdFlags3);
        uint8_t high = uint8_t((f2 & 0x73) | ((f2 & 0x04) << 5));
        if (f3 & kRightCtrl) high |= 0x04;
        if (f3 & kRightAlt) high |= 0x08;
        r.SetAL(pc.mem.Byte(kDataSeg, kShiftFlags));
        r.SetAH(high);
        break;
    }
    default:
        break;
    }
}

}  // namespace

uint16_t StandardKeyWord(uint16_t stored, bool& valid) {
    valid = true;
    const uint8_t scan = uint8_t(stored >> 8);
    const uint8_t ch = uint8_t(stored);
    if (scan == 0xE0) return uint16_t((ch == 0x2F ? 0x3500 : 0x1C00) | ch);  // grey Enter and /
    if (scan > 0x84 || ch == 0xF0) {
        valid = false;
        return 0;
    }
    if (ch == 0xE0 && scan != 0) return uint16_t(scan << 8);
    return stored;
}

uint16_t ExtendedKeyWord(uint16_t stored) {
    if ((stored & 0xFF) == 0xF0 && (stored >> 8) != 0) return uint16_t(stored & 0xFF00);
    return stored;
}

LockKeys GetLockKeys(Machine& pc) {
    const uint8_t flags = pc.mem.Byte(kDataSeg, kShiftFlags);
    return LockKeys{(flags & kCapsOn) != 0, (flags & kNumOn) != 0};
}

void SetLockKeys(Machine& pc, LockKeys locks) {
    auto& m = pc.mem;
    uint8_t flags = uint8_t(m.Byte(kDataSeg, kShiftFlags) & ~(kNumOn | kCapsOn));
    if (locks.numLock) flags |= kNumOn;
    if (locks.capsLock) flags |= kCapsOn;
    m.SetByte(kDataSeg, kShiftFlags, flags);
    const uint8_t leds = m.Byte(kDataSeg, kKbdLeds);
    m.SetByte(kDataSeg, kKbdLeds, uint8_t((leds & ~7) | ((flags >> 4) & 7)));
}

bool KeyBufferEmpty(Machine& pc) {
    return pc.mem.Word(kDataSeg, kBufferHead) == pc.mem.Word(kDataSeg, kBufferTail);
}

void InstallKeyboardBios(Machine& pc) {
    auto& m = pc.mem;
    m.SetWord(kDataSeg, kBufferHead, 0x001E);
    m.SetWord(kDataSeg, kBufferTail, 0x001E);
    m.SetWord(kDataSeg, kBufferStart, 0x001E);
    m.SetWord(kDataSeg, kBufferEnd, 0x003E);
    m.SetByte(kDataSeg, kKbdFlags3, kEnhanced);
    pc.SetVector(0x09, pc.AddPlatformService("int 09h", [&pc](Regs& r) { KeyboardInterrupt(pc, r); }));
    pc.SetVector(0x16, pc.AddPlatformService("int 16h", [&pc](Regs& r) { KeyboardService(pc, r); }));
}

}  // namespace bios
