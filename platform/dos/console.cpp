// platform/dos/console.cpp: the console: character and line input, output to the screen, and the
// console functions of int 21h (01h-0Ch).
#include "platform/dos/console.h"

#include "platform/dos/dos.h"

namespace dos {

using machine::Regs;

void Console::Out(uint8_t c) {
    if (onOut) onOut(c);
    Regs v;
    v.SetAH(0x0E);
    v.SetAL(c);
    v.SetBH(pc_.mem.Byte(machine::kDataSeg, 0x0062));
    v.SetBL(0x07);
    pc_.Intr(0x10, v);
}

bool Console::KeyReady() {
    if (pendingScan_ != 0) return true;
    Regs k;
    k.SetAH(0x01);
    pc_.Intr(0x16, k);
    return !k.Zero();
}

uint8_t Console::In(bool echo) {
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
    if (echo && ch != 0) Out(ch);
    return ch;
}

std::string Console::ReadLine(uint8_t max, bool echoCr) {
    std::string line;
    for (;;) {
        const uint8_t c = In(false);
        if (c == 0) {
            In(false);  // an extended key has no place in a line
            continue;
        }
        if (c == 0x0D) break;
        if (c == 0x08) {
            if (!line.empty()) {
                line.pop_back();
                Out(0x08);
                Out(' ');
                Out(0x08);
            }
            continue;
        }
        if (max == 0 || line.size() + 1 >= max) continue;  // full: DOS beeps and keeps the line
        line.push_back(char(c));
        Out(c);
    }
    if (echoCr) Out(0x0D);
    return line;
}

namespace {

// 01h: a key, echoed.
void ReadKeyEcho(Dos& dos, Regs& r) { r.SetAL(dos.console.In(true)); }

// 02h: one character out.
void WriteChar(Dos& dos, Regs& r) {
    dos.console.Out(r.DL());
    r.SetAL(r.DL());
}

// 06h: DL=FFh asks for a key without waiting (ZF set: none), anything else is written.
void DirectConsole(Dos& dos, Regs& r) {
    if (r.DL() != 0xFF) {
        dos.console.Out(r.DL());
        r.SetAL(r.DL());
        return;
    }
    if (!dos.console.KeyReady()) {
        r.SetZero(true);
        r.SetAL(0);
        return;
    }
    r.SetZero(false);
    r.SetAL(dos.console.In(false));
}

// 07h, 08h: a key, not echoed.
void ReadKey(Dos& dos, Regs& r) { r.SetAL(dos.console.In(false)); }

// 09h: the text at DS:DX up to its '$'.
void WriteString(Dos& dos, Regs& r) {
    const machine::FarPtr p = r.DsDx();
    for (uint32_t i = 0; i < 0x10000; ++i) {
        const uint8_t c = dos.pc.mem.Byte(p + uint16_t(i));
        if (c == '$') break;
        dos.console.Out(c);
    }
    r.SetAL('$');
}

// 0Ah: a line into the buffer at DS:DX (its size in the first byte, the length back in the second).
void ReadBufferedLine(Dos& dos, Regs& r) {
    auto& m = dos.pc.mem;
    const machine::FarPtr buf = r.DsDx();
    const uint8_t max = m.Byte(buf);
    const std::string line = dos.console.ReadLine(max, true);
    m.SetByte(buf + 1, uint8_t(line.size()));
    for (size_t i = 0; i < line.size(); ++i) m.SetByte(buf + uint16_t(2 + i), uint8_t(line[i]));
    if (max > 0) m.SetByte(buf + uint16_t(2 + line.size()), 0x0D);
}

// 0Bh: FFh when a key is waiting.
void KeyStatus(Dos& dos, Regs& r) { r.SetAL(dos.console.KeyReady() ? 0xFF : 0x00); }

// 0Ch: the waiting keys are thrown away, then the input function in AL runs.
void FlushAndRead(Dos& dos, Regs& r) {
    while (dos.console.KeyReady()) dos.console.In(false);
    const uint8_t fn = r.AL();
    if (fn == 0x01 || fn == 0x06 || fn == 0x07 || fn == 0x08 || fn == 0x0A) {
        r.SetAH(fn);
        dos.Call(r);
        return;
    }
    r.SetAL(0);
}

}  // namespace

void AddConsoleServices(ServiceTable& t) {
    t[0x01] = ReadKeyEcho;
    t[0x02] = WriteChar;
    t[0x06] = DirectConsole;
    t[0x07] = ReadKey;
    t[0x08] = ReadKey;
    t[0x09] = WriteString;
    t[0x0A] = ReadBufferedLine;
    t[0x0B] = KeyStatus;
    t[0x0C] = FlushAndRead;
}

}  // namespace dos
