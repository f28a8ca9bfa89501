// platform/dos/console.cpp: the console: character and line input, output to the screen.
#include "platform/dos/dos.h"

namespace dos {

using machine::Regs;

void Dos::ConsoleOut(uint8_t c) {
    stdoutCapture.push_back(char(c));
    if (onConsoleOut) onConsoleOut(c);
    Regs v;
    v.SetAH(0x0E);
    v.SetAL(c);
    v.SetBH(pc_.mem.Byte(machine::kDataSeg, 0x0062));
    v.SetBL(0x07);
    pc_.Intr(0x10, v);
}

bool Dos::ConsoleKeyReady() {
    if (pendingScan_ != 0) return true;
    Regs k;
    k.SetAH(0x01);
    pc_.Intr(0x16, k);
    return !k.Zero();
}

// Waits for a key, giving resident programs their idle call (int 28h) meanwhile.
uint8_t Dos::ConsoleIn(bool echo) {
    if (pendingScan_ != 0) {
        const uint8_t s = pendingScan_;
        pendingScan_ = 0;
        return s;
    }
    for (;;) {
        Regs k;
        k.SetAH(0x01);
        pc_.Intr(0x16, k);
        if (!k.Zero()) break;
        Regs idle;
        pc_.Intr(0x28, idle);
        pc_.InputWait(machine::WaitKind::Block);
        pc_.WaitForEvent();
    }
    Regs k;
    k.SetAH(0x00);
    pc_.Intr(0x16, k);
    const uint8_t ch = k.AL();
    if (ch == 0) pendingScan_ = k.AH();
    if (echo && ch != 0) ConsoleOut(ch);
    return ch;
}

// Line input as function 0Ah edits it: Backspace removes, Enter ends, the line stays within max-1.
std::string Dos::ReadLine(uint8_t max, bool echoCr) {
    std::string line;
    for (;;) {
        const uint8_t c = ConsoleIn(false);
        if (c == 0) {
            ConsoleIn(false);  // an extended key has no place in a line
            continue;
        }
        if (c == 0x0D) break;
        if (c == 0x08) {
            if (!line.empty()) {
                line.pop_back();
                ConsoleOut(0x08);
                ConsoleOut(' ');
                ConsoleOut(0x08);
            }
            continue;
        }
        if (max == 0 || line.size() + 1 >= max) continue;  // full: DOS beeps and keeps the line
        line.push_back(char(c));
        ConsoleOut(c);
    }
    if (echoCr) ConsoleOut(0x0D);
    return line;
}

bool Dos::ConsoleService(Regs& r) {
    auto& m = pc_.mem;
    switch (r.AH()) {
    case 0x01:
        r.SetAL(ConsoleIn(true));
        return true;
    case 0x02:
        ConsoleOut(r.DL());
        r.SetAL(r.DL());
        return true;
    case 0x06:
        if (r.DL() != 0xFF) {
            ConsoleOut(r.DL());
            r.SetAL(r.DL());
            return true;
        }
        if (!ConsoleKeyReady()) {
            r.SetZero(true);
            r.SetAL(0);
            return true;
        }
        r.SetZero(false);
        r.SetAL(ConsoleIn(false));
        return true;
    case 0x07:
    case 0x08:
        r.SetAL(ConsoleIn(false));
        return true;
    case 0x09: {
        machine::FarPtr p = r.DsDx();
        for (uint32_t i = 0; i < 0x10000; ++i) {
            const uint8_t c = m.Byte(p + uint16_t(i));
            if (c == '$') break;
            ConsoleOut(c);
        }
        r.SetAL('$');
        return true;
    }
    case 0x0A: {
        const machine::FarPtr buf = r.DsDx();
        const uint8_t max = m.Byte(buf);
        const std::string line = ReadLine(max, true);
        m.SetByte(buf + 1, uint8_t(line.size()));
        for (size_t i = 0; i < line.size(); ++i) m.SetByte(buf + uint16_t(2 + i), uint8_t(line[i]));
        if (max > 0) m.SetByte(buf + uint16_t(2 + line.size()), 0x0D);
        return true;
    }
    case 0x0B:
        r.SetAL(ConsoleKeyReady() ? 0xFF : 0x00);
        return true;
    case 0x0C: {
        while (ConsoleKeyReady()) ConsoleIn(false);
        const uint8_t fn = r.AL();
        if (fn == 0x01 || fn == 0x06 || fn == 0x07 || fn == 0x08 || fn == 0x0A) {
            r.SetAH(fn);
            return ConsoleService(r);
        }
        r.SetAL(0);
        return true;
    }
    default:
        return false;
    }
}

}  // namespace dos
