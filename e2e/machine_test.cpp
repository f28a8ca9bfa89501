// The virtual PC as programs see it: fresh and resident program state, time, keys and int 09h.
#include <gtest/gtest.h>

#include <cstdio>

#include "e2e/support.h"
#include "platform/bios/bios.h"
#include "platform/dos/arena.h"
#include "platform/runtime/heap.h"

namespace {

using machine::FarPtr;
using machine::Machine;
using machine::Regs;

std::string Hex4(unsigned v) { return e2e::Hex(v & 0xFFFF, 4); }

[[noreturn]] void Exit(Machine& pc, uint8_t code, bool resident = false) {
    Regs r;
    r.SetAH(resident ? 0x31 : 0x4C);
    r.SetAL(code);
    r.dx = 0x100;
    pc.Intr(0x21, r);
    throw std::logic_error("DOS returned from an exit");
}

// ---- fresh and resident state ----

struct Counter {
    int runs = 0;
    int value = 0;
    int calls = 0;
};

int CountMain(Machine& pc) { return ++pc.State<Counter>().runs; }

// Stays resident with the number on its command line and answers int 7Eh with it; a second
// copy started with "check" asks the resident one.
int KeeperMain(Machine& pc) {
    Counter& s = pc.State<Counter>();
    const std::string tail = e2e::CommandArgs(pc);
    if (tail == "check") {
        const int mine = s.value;
        Regs r;
        pc.Intr(0x7E, r);
        pc.Intr(0x7E, r);
        return mine == 0 ? r.ax : 255;
    }
    s.value = std::stoi(tail);
    pc.SetVector(0x7E, pc.AddProgramHandler([&pc](Regs& r) {
        Counter& own = pc.State<Counter>();
        r.ax = uint16_t(own.value * 10 + ++own.calls);
    }));
    Exit(pc, 0, true);
}

// The PSP of the program whose memory block carries the name, as the chain of blocks shows it.
uint16_t PspNamed(Machine& pc, const std::string& name) {
    for (uint16_t at = dos::kFirstMcb; at < dos::kArenaEnd;) {
        std::string owner;
        for (uint16_t i = 0; i < 8 && pc.mem.Byte(at, uint16_t(8 + i)) != 0; ++i) owner.push_back(char(pc.mem.Byte(at, uint16_t(8 + i))));
        if (owner == name && pc.mem.Word(at, 1) == at + 1) return uint16_t(at + 1);
        if (pc.mem.Byte(at, 0) != 'M') return 0;
        at = uint16_t(at + 1 + pc.mem.Word(at, 3));
    }
    return 0;
}

TEST(Programs, EveryLoadStartsFreshAndAResidentCopyKeepsItsOwnState) {
    e2e::TestMachine m({{"COUNT", CountMain}, {"KEEPER", KeeperMain}});
    EXPECT_EQ(m.Run("COUNT"), 1);
    EXPECT_EQ(m.Run("COUNT"), 1);
    EXPECT_EQ(m.Run("KEEPER", {"7"}), 0);
    const FarPtr handler = m.Pc().pc.GetVector(0x7E);
    EXPECT_TRUE(m.Pc().pc.HasHandler(handler));
    // The handler lives inside the resident copy's memory block.
    const uint16_t residentPsp = PspNamed(m.Pc().pc, "KEEPER");
    ASSERT_NE(residentPsp, 0) << "the resident copy keeps its block";
    EXPECT_GT(handler.seg, residentPsp);
    EXPECT_EQ(m.Run("KEEPER", {"check"}), 72);   // 7 * 10 + the second call
    EXPECT_EQ(m.Run("KEEPER", {"check"}), 74);
    EXPECT_EQ(m.Run("NOSUCH"), 127);
    EXPECT_EQ(m.Message(), "cannot run NOSUCH: file not found");
}

// ---- time ----

struct TimeProbe {
    uint32_t hooks = 0;
    FarPtr old;
};

void SayTime(Machine& pc) {
    Regs t;
    t.SetAH(0x2C);
    pc.Intr(0x21, t);
    Regs d;
    d.SetAH(0x2A);
    pc.Intr(0x21, d);
    char b[80];
    std::snprintf(b, sizeof b, "%u-%02u-%02u %02u:%02u:%02u.%02u ticks=%u\n", d.cx, d.DH(), d.DL(), t.CH(), t.CL(),
                  t.DH(), t.DL(), pc.mem.Dword(0x40, 0x6C));
    e2e::Say(pc, b);
}

// Reports the time before and after a key, counting the ticks with a hook on int 1Ch unless its
// command line says "plain".
int TimeMain(Machine& pc) {
    TimeProbe& s = pc.State<TimeProbe>();
    s.old = pc.GetVector(0x1C);
    const bool hook = e2e::CommandArgs(pc) != "plain";
    if (hook) pc.SetVector(0x1C, pc.AddProgramHandler([&pc](Regs& r) {
        TimeProbe& own = pc.State<TimeProbe>();
        ++own.hooks;
        pc.CallInterruptHandler(own.old, r);
    }));
    SayTime(pc);
    Regs k;
    k.SetAH(0x00);
    pc.Intr(0x16, k);
    SayTime(pc);
    Regs clock;
    clock.SetAH(0x00);
    pc.Intr(0x1A, clock);
    e2e::Say(pc, "hooks=" + std::to_string(s.hooks) + " midnight=" + std::to_string(clock.AL()) + "\n");
    pc.SetVector(0x1C, s.old);
    return 0;
}

TEST(Time, TicksDosTimeAndTheUserTickFollowVirtualTime) {
    e2e::TestMachine m({{"TIMEWAIT", TimeMain}});
    EXPECT_EQ(m.Run("TIMEWAIT", {}, "wait 600s\nkey a\n"), 0);
    // 600 s of PIT clocks are 10,923.9 periods of 65,536; the boot count is 9:00:00's 589,890.
    EXPECT_EQ(m.Output(),
              "1993-05-07 09:00:00.00 ticks=589890\n"
              "1993-05-07 09:09:59.95 ticks=600813\n"
              "hooks=10923 midnight=0\n");
}

TEST(Time, MidnightMovesTheDateOn) {
    platform::PcConfig cfg;
    cfg.bootSeconds = 23 * 3600 + 59 * 60 + 50;
    cfg.year = 1993;
    cfg.month = 12;
    cfg.day = 31;
    e2e::TestMachine m({{"TIMEWAIT", TimeMain}}, cfg);
    EXPECT_EQ(m.Run("TIMEWAIT", {}, "wait 20s\nkey a\n"), 0);
    const std::string out = m.Output();
    EXPECT_NE(out.find("1993-12-31 23:59:50"), std::string::npos) << out;
    EXPECT_NE(out.find("1994-01-01 00:00:10.00"), std::string::npos) << out;
    // DOS took the midnight flag when it read the clock, so the program's own read finds it clear.
    EXPECT_NE(out.find("midnight=0"), std::string::npos) << out;
}

TEST(Time, AWaitWithNothingButTheTickPassesInOneStepAsIfEveryTickWereCounted) {
    platform::PcConfig cfg;
    cfg.bootSeconds = 23 * 3600 + 58 * 60;
    cfg.month = 12;
    cfg.day = 31;
    // Across midnight, with the program's own tick hook seeing every tick, and without it.
    e2e::TestMachine hooked({{"TIMEWAIT", TimeMain}}, cfg), plain({{"TIMEWAIT", TimeMain}}, cfg);
    EXPECT_EQ(hooked.Run("TIMEWAIT", {}, "wait 300s\nkey a\n"), 0);
    EXPECT_EQ(plain.Run("TIMEWAIT", {"plain"}, "wait 300s\nkey a\n"), 0);
    EXPECT_EQ(hooked.Output(),
              "1993-12-31 23:57:59.99 ticks=1570855\n"
              "1994-01-01 00:02:59.94 ticks=3276\n"
              "hooks=5461 midnight=0\n");
    EXPECT_EQ(plain.Output(), "1993-12-31 23:57:59.99 ticks=1570855\n"
                              "1994-01-01 00:02:59.94 ticks=3276\n"
                              "hooks=0 midnight=0\n");
    // The longest wait a script takes: 18,206,512,432 periods of 65,536 clocks, 11,573 whole days
    // and 737,362 ticks past 9:00's 589,890. As on a PC, the BIOS keeps one midnight flag, so DOS
    // moves its date on by one day however many midnights passed.
    e2e::TestMachine years({{"TIMEWAIT", TimeMain}});
    EXPECT_EQ(years.Run("TIMEWAIT", {"plain"}, "wait 999999999s\nkey a\n"), 0);
    EXPECT_EQ(years.Output(), "1993-05-07 09:00:00.00 ticks=589890\n"
                              "1993-05-08 11:14:59.97 ticks=737362\n"
                              "hooks=0 midnight=0\n");
}

// ---- keys ----

// Prints the key word (and the shift flags at that moment) of every key until Esc.
int KeysMain(Machine& pc) {
    const uint8_t fn = e2e::CommandArgs(pc) == "ext" ? 0x10 : 0x00;
    for (;;) {
        Regs r;
        r.SetAH(fn);
        pc.Intr(0x16, r);
        e2e::Say(pc, Hex4(r.ax) + " " + Hex4(pc.mem.Word(0x40, 0x17)) + "\n");
        if (r.ax == 0x011B) return 0;
    }
}

struct KeyCase {
    const char* chord;
    uint16_t standard;   // 0: int 16h 00h drops the key
    uint16_t extended;
};

constexpr KeyCase kKeyCases[] = {
    {"a", 0x1E61, 0x1E61},          {"shift+c", 0x2E43, 0x2E43},       {"ctrl+c", 0x2E03, 0x2E03},
    {"alt+x", 0x2D00, 0x2D00},      {"ctrl+alt+x", 0x2D00, 0x2D00},    {"f1", 0x3B00, 0x3B00},
    {"shift+f1", 0x5400, 0x5400},   {"ctrl+f1", 0x5E00, 0x5E00},       {"alt+f1", 0x6800, 0x6800},
    {"ctrl+alt+f10", 0x7100, 0x7100}, {"f11", 0, 0x8500},              {"f12", 0, 0x8600},
    {"alt+f12", 0, 0x8C00},         {"up", 0x4800, 0x48E0},            {"kp8", 0x4800, 0x4800},
    {"ctrl+left", 0x7300, 0x73E0},  {"ctrl+up", 0, 0x8DE0},            {"del", 0x5300, 0x53E0},
    {"kpenter", 0x1C0D, 0xE00D},    {"kp/", 0x352F, 0xE02F},           {"enter", 0x1C0D, 0x1C0D},
    {"shift+tab", 0x0F00, 0x0F00},  {"ctrl+tab", 0, 0x9400},           {"alt+lbracket", 0, 0x1A00},
    {"alt+1", 0x7800, 0x7800},      {"ctrl+2", 0x0300, 0x0300},        {"ctrl+backspace", 0x0E7F, 0x0E7F},
    {"kp5", 0, 0x4C00},             {"alt+minus", 0x8200, 0x8200},     {"space", 0x3920, 0x3920},
};

std::string KeyScript(const KeyCase* cases, size_t n, const std::string& prefix) {
    std::string s = prefix;
    for (size_t i = 0; i < n; ++i) s += std::string("key ") + cases[i].chord + "\n";
    return s + "key esc\n";
}

TEST(Keyboard, KeyWordsMatchARealBios) {
    for (const bool extended : {false, true}) {
        e2e::TestMachine m({{"KEYS", KeysMain}});
        ASSERT_EQ(m.Run("KEYS", {extended ? "ext" : "std"}, KeyScript(kKeyCases, std::size(kKeyCases), "")), 0)
            << m.Message();
        std::string expected;
        for (const KeyCase& c : kKeyCases) {
            const uint16_t w = extended ? c.extended : c.standard;
            if (w != 0) expected += Hex4(w) + "\n";
        }
        expected += "011B\n";
        // The words alone: the flags show whatever modifier of the chord was still held.
        std::string words;
        const std::string out = m.Output();
        for (size_t at = 0; at + 10 <= out.size(); at += 10) words += out.substr(at, 4) + "\n";
        EXPECT_EQ(words, expected) << (extended ? "int 16h 10h" : "int 16h 00h");
    }
}

TEST(Keyboard, LocksAndHeldShiftsShowInTheFlagsAndTheKeypad) {
    e2e::TestMachine m({{"KEYS", KeysMain}});
    // A held key goes down and up only once the program has taken the keys before it.
    const std::string script =
        "key numlock\nkey kp8\ndown lshift\nkey kp8\nup lshift\nkey up\nkey numlock\n"
        "key capslock\nkey a\ndown rshift\nkey a\nup rshift\nkey capslock\n"
        "down lshift\nkey b\nup lshift\ndown rctrl\nkey b\nup rctrl\nkey ins\n"
        "scan e1 1d 45 e1 9d c5\nkey esc\n";   // Pause neither types nor touches Num Lock
    ASSERT_EQ(m.Run("KEYS", {}, script), 0) << m.Message();
    EXPECT_EQ(m.Output(),
              "4838 0020\n"   // NumLock on: keypad 8 is a digit
              "4800 0022\n"   // and with Shift (still held) an arrow again
              "4800 0020\n"   // the grey arrow never is a digit
              "1E41 0040\n"   // Caps Lock: a capital
              "1E61 0041\n"   // and Shift undoes it
              "3042 0002\n"   // left Shift held
              "3002 0004\n"   // right Ctrl held
              "5200 0080\n"   // Insert toggled on
              "011B 0080\n");
}

// Caps Lock held down repeats its make code: it toggles once. It shifts letters only: digits and
// punctuation stay as they are, and Shift still gives their upper marks.
TEST(Keyboard, CapsLockHeldTogglesOnceAndShiftsOnlyLetters) {
    e2e::TestMachine m({{"KEYS", KeysMain}});
    const std::string script =
        "scan 3a 3a ba\nkey a\nkey 1\nkey shift+1\nkey minus\nkey lbracket\nkey semicolon\n"
        "key shift+semicolon\nkey shift+a\nkey esc\n";
    ASSERT_EQ(m.Run("KEYS", {}, script), 0) << m.Message();
    const std::string out = m.Output();
    std::string words;
    for (size_t at = 0; at + 10 <= out.size(); at += 10) words += out.substr(at, 4) + " ";
    EXPECT_EQ(words, "1E41 0231 0221 0C2D 1A5B 273B 273A 1E61 011B ");
    EXPECT_EQ(out.substr(5, 4), "0040");   // Caps Lock on, and no longer held
}

// Records what a hooked int 09h sees before the BIOS handler takes the key.
struct Peek {
    FarPtr old;
    std::string seen;
};

int PeekMain(Machine& pc) {
    Peek& s = pc.State<Peek>();
    s.old = pc.GetVector(0x09);
    pc.SetVector(0x09, pc.AddProgramHandler([&pc](Regs& r) {
        Peek& own = pc.State<Peek>();
        const uint8_t scan = pc.In8(0x60);
        own.seen += Hex4(scan).substr(2) + "/" + Hex4(pc.mem.Byte(0x40, 0x17)).substr(2) + " ";
        pc.CallInterruptHandler(own.old, r);
    }));
    Regs k;
    k.SetAH(0x00);
    pc.Intr(0x16, k);
    pc.SetVector(0x09, s.old);
    e2e::Say(pc, s.seen + Hex4(k.ax));
    return 0;
}

TEST(Keyboard, AHookedInt09SeesTheScanByteBeforeTheBios) {
    e2e::TestMachine m({{"PEEK", PeekMain}});
    ASSERT_EQ(m.Run("PEEK", {}, "key shift+a\n"), 0) << m.Message();
    EXPECT_EQ(m.Output(), "2A/00 1E/02 9E/02 AA/02 1E41");
}

// ---- the console ----

struct Idler {
    int idleCalls = 0;
};

// Reads a line with 0Ah while counting int 28h, then echoes it with 09h and polls with 06h.
int LineMain(Machine& pc) {
    pc.SetVector(0x28, pc.AddProgramHandler([&pc](Regs&) { ++pc.State<Idler>().idleCalls; }));
    const FarPtr buf = rt::TryGetMem(pc, 64);
    pc.mem.SetByte(buf, 8);   // room for 7 characters and the Enter
    Regs r;
    r.SetAH(0x0A);
    r.ds = buf.seg;
    r.dx = buf.off;
    pc.Intr(0x21, r);
    const uint8_t n = pc.mem.Byte(buf + 1);
    std::string line;
    for (uint8_t i = 0; i < n; ++i) line.push_back(char(pc.mem.Byte(buf + uint16_t(2 + i))));
    const std::string text = "|" + line + "|" + std::to_string(pc.mem.Byte(buf + uint16_t(2 + n))) + "$";
    for (size_t i = 0; i < text.size(); ++i) pc.mem.SetByte(buf + uint16_t(i), uint8_t(text[i]));
    Regs out;
    out.SetAH(0x09);
    out.ds = buf.seg;
    out.dx = buf.off;
    pc.Intr(0x21, out);
    Regs poll;
    poll.SetAH(0x06);
    poll.SetDL(0xFF);
    pc.Intr(0x21, poll);
    e2e::Say(pc, std::string(poll.Zero() ? " none" : " key") + (pc.State<Idler>().idleCalls > 0 ? " idle" : " busy"));
    return 0;
}

TEST(Console, LineInputEditsAndDosIdlesWhileItWaits) {
    e2e::TestMachine m({{"LINE", LineMain}});
    // Backspace takes a character back; past seven characters the line is full.
    ASSERT_EQ(m.Run("LINE", {}, "wait 1s\ntype abX\nkey backspace\ntype cdefghij\nkey enter\n"), 0) << m.Message();
    EXPECT_EQ(m.Output(), "abX\b \bcdefg\r|abcdefg|13 none idle");
}

// ---- the runner ----

TEST(Runner, ASpentScriptEndsAWaitingProgramAndRunsRepeatExactly) {
    std::string first;
    for (int pass = 0; pass < 2; ++pass) {
        e2e::TestMachine m({{"KEYS", KeysMain}});
        EXPECT_EQ(m.Run("KEYS", {}, "type Hello, World!\nwait 3s\nkey f1\n"), host::kStatusScriptSpent);
        EXPECT_EQ(m.Message(), "the script is spent and KEYS waits for input");
        if (pass == 0) first = m.Output();
        else EXPECT_EQ(m.Output(), first);
    }
    EXPECT_EQ(first.substr(0, 4) + first.substr(10, 4), "23481265");
}

TEST(Runner, IdleHoldsTheNextEventUntilTheProgramWaits) {
    // Type-ahead: a key sent before the program asks is in the buffer when it does.
    e2e::TestMachine m({{"TIMEWAIT", TimeMain}});
    EXPECT_EQ(m.Run("TIMEWAIT", {}, "key a\n"), 0);
    // With idle, the key comes only once the program waits, so no virtual time passes first.
    e2e::TestMachine n({{"TIMEWAIT", TimeMain}});
    EXPECT_EQ(n.Run("TIMEWAIT", {}, "idle\nkey a\n"), 0);
    EXPECT_NE(n.Output().find("hooks=0 "), std::string::npos) << n.Output();
}

// ---- memory ----

int MemoryMain(Machine& pc) {
    // DOS gave the program the largest block; a child's allocation must come from what is left.
    Regs r;
    r.SetAH(0x48);
    r.bx = 0xFFFF;
    pc.Intr(0x21, r);
    std::string out = "largest=" + Hex4(r.bx) + (r.Carry() ? " cf" : "") + " err=" + Hex4(r.ax) + "\n";
    const uint32_t heap = rt::MaxAvail(pc);
    const FarPtr a = rt::TryGetMem(pc, heap / 2);
    const FarPtr b = rt::TryGetMem(pc, heap);
    out += "heap " + std::to_string(heap) + " a=" + (a.IsNil() ? "nil" : "ok") + " b=" + (b.IsNil() ? "nil" : "ok") + "\n";
    rt::FreeMem(pc, a, heap / 2);
    out += "back=" + std::to_string(rt::MaxAvail(pc) == heap) + "\n";
    e2e::Say(pc, out);
    return 0;
}

TEST(Memory, TheHeapIsWhatDosGaveAndRunsOut) {
    e2e::TestMachine m({{"MEMORY", MemoryMain, 0x100, 0, 0x1000}});
    ASSERT_EQ(m.Run("MEMORY"), 0) << m.Message();
    const std::string out = m.Output();
    // The program took 0x1110 paragraphs (PSP, image and a 64 KB heap) of the arena.
    EXPECT_NE(out.find(" cf err=0008\n"), std::string::npos) << out;
    EXPECT_NE(out.find("heap 65536 a=ok b=nil\nback=1\n"), std::string::npos) << out;
}

}  // namespace
