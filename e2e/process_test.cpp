// Processes as programs meet them: EXEC from a program through int 21h, what the parent finds
// again when the child has ended, and a block of memory resized.
#include <gtest/gtest.h>

#include "e2e/support.h"

namespace {

using machine::FarPtr;
using machine::Machine;
using machine::Regs;

// The PSP's spare bytes hold what an EXEC call needs: the path, the tail and the parameter block.
constexpr uint16_t kPath = 0xA0, kTail = 0xC0, kBlock = 0xE0;

uint16_t OwnPsp(Machine& pc) {
    Regs p;
    p.SetAH(0x62);
    pc.Intr(0x21, p);
    return p.bx;
}

// EXEC 4B00h of path with the tail (without its length byte); returns the call's registers.
Regs Exec(Machine& pc, const std::string& path, const std::string& tail) {
    auto& m = pc.mem;
    const uint16_t psp = OwnPsp(pc);
    m.SetByte(psp, kTail, uint8_t(tail.size()));
    m.WriteString(FarPtr{uint16_t(kTail + 1), psp}, tail + "\r");
    m.SetWord(psp, kBlock, 0);
    m.SetFar(machine::Memory::Lin(psp, kBlock + 2), FarPtr{kTail, psp});
    m.SetFar(machine::Memory::Lin(psp, kBlock + 6), FarPtr{0x5C, psp});
    m.SetFar(machine::Memory::Lin(psp, kBlock + 10), FarPtr{0x6C, psp});
    m.WriteString(FarPtr{kPath, psp}, path);
    Regs x;
    x.ax = 0x4B00;
    x.ds = x.es = psp;
    x.dx = kPath;
    x.bx = kBlock;
    pc.Intr(0x21, x);
    return x;
}

int TailMain(Machine& pc) {
    e2e::Say(pc, "tail of " + std::to_string(pc.mem.Byte(OwnPsp(pc), 0x80)) + " [" + e2e::CommandTail(pc) + "]\n");
    return 0;
}

// Starts TAIL with each tail its own command line names, "-" for an empty one.
int StarterMain(Machine& pc) {
    const std::string args = e2e::CommandArgs(pc);
    for (const std::string tail : {std::string(), std::string(" ") + args}) {
        const Regs x = Exec(pc, "C:\\TAIL.EXE", tail);
        if (x.Carry()) e2e::Say(pc, "exec failed " + e2e::Hex(x.ax, 4) + "\n");
    }
    return 0;
}

TEST(Exec, AnEmptyCommandTailReachesTheChildAsAnEmptyTail) {
    e2e::TestMachine m({{"TAIL", TailMain}, {"STARTER", StarterMain, 0x100, 0, 0x100}});
    ASSERT_EQ(m.Run("STARTER", {"two words"}), 0) << m.Message();
    EXPECT_EQ(m.Output(), "tail of 0 []\ntail of 10 [ two words]\n");
}

// ---- the DTA across EXEC ----

std::string FoundName(Machine& pc) {
    Regs d;
    d.SetAH(0x2F);
    pc.Intr(0x21, d);
    return pc.mem.ReadString(FarPtr{uint16_t(d.bx + 0x1E), d.es}, 12);
}

// Find first with the pattern at DS:DX, then find next until none is left; the names found.
std::string FindAll(Machine& pc, const std::string& pattern, bool first) {
    const uint16_t psp = OwnPsp(pc);
    pc.mem.WriteString(FarPtr{kPath, psp}, pattern);
    std::string names;
    for (;;) {
        Regs f;
        f.ax = first ? 0x4E00 : 0x4F00;
        f.ds = psp;
        f.dx = kPath;
        pc.Intr(0x21, f);
        if (f.Carry()) return names;
        names += (names.empty() ? "" : " ") + FoundName(pc);
        first = false;
    }
}

int SearcherMain(Machine& pc) {
    e2e::Say(pc, "child " + FindAll(pc, "C:\\FIND\\*.TXT", true) + " | ");
    return 0;
}

// Starts a search in its own DTA, runs a child that searches too, and carries on with its own.
int ParentMain(Machine& pc) {
    const uint16_t psp = OwnPsp(pc);
    Regs set;
    set.ax = 0x1A00;
    set.ds = psp;
    set.dx = 0x5C;
    pc.Intr(0x21, set);
    pc.mem.WriteString(FarPtr{kPath, psp}, "C:\\FIND\\*.DAT");
    Regs f;
    f.ax = 0x4E00;
    f.ds = psp;
    f.dx = kPath;
    pc.Intr(0x21, f);
    e2e::Say(pc, FoundName(pc) + " | ");
    Exec(pc, "C:\\SEARCHER.EXE", "");
    Regs d;
    d.SetAH(0x2F);
    pc.Intr(0x21, d);
    e2e::Say(pc, std::string(d.es == psp && d.bx == 0x5C ? "own DTA" : "another DTA") + " | " + FindAll(pc, "", false));
    return 0;
}

TEST(Exec, TheParentsDtaComesBackSoItsSearchCarriesOn) {
    e2e::TestMachine m({{"PARENT", ParentMain, 0x100, 0, 0x100}, {"SEARCHER", SearcherMain, 0x100, 0, 0x100}});
    for (const char* name : {"FIND/A.DAT", "FIND/B.DAT", "FIND/C.DAT", "FIND/X.TXT", "FIND/Y.TXT"}) m.Dir().Write(name, "");
    ASSERT_EQ(m.Run("PARENT"), 0) << m.Message();
    EXPECT_EQ(m.Output(), "A.DAT | child X.TXT Y.TXT | own DTA | B.DAT C.DAT");
}

// ---- resizing a block (4Ah) ----

struct Mcb {
    uint8_t type;
    uint16_t owner, size;
    friend bool operator==(const Mcb&, const Mcb&) = default;
};

// The memory chain from the block before seg to its end.
std::vector<Mcb> ChainFrom(Machine& pc, uint16_t seg) {
    std::vector<Mcb> chain;
    for (uint16_t at = uint16_t(seg - 1);;) {
        const Mcb b{pc.mem.Byte(at, 0), pc.mem.Word(at, 1), pc.mem.Word(at, 3)};
        chain.push_back(b);
        if (b.type != 'M') return chain;
        at = uint16_t(at + 1 + b.size);
    }
}

struct ResizeCase {
    const char* what;
    uint16_t paras;          // 0xFFFF: more than is free
    const char* answer;      // how the call returned, and the block after it
};

constexpr ResizeCase kResizes[] = {
    {"shrink", 0x080, "done, 0080 paragraphs"},
    {"grow back", 0x100, "done, 0100 paragraphs"},
    {"grow past what is free", 0xFFFF, "CF AX=0008 BX=all that follows it, 0100 paragraphs, chain kept"},
    {"the same again", 0x100, "done, 0100 paragraphs"},
};

// How a 4Ah call returned; BX is told as "all that follows it" when it is the block and all the free
// memory after it, and the chain as "kept" when a failed call left every block as it was.
std::string Resized(Machine& pc, uint16_t seg, const Regs& r, const std::vector<Mcb>& before) {
    std::string s = r.Carry() ? "CF AX=" + e2e::Hex(r.ax, 4) + " BX=" : "done";
    if (r.Carry()) s += r.bx == uint16_t(0xA000 - seg) ? "all that follows it" : e2e::Hex(r.bx, 4);
    s += ", " + e2e::Hex(pc.mem.Word(uint16_t(seg - 1), 3), 4) + " paragraphs";
    if (r.Carry()) s += ChainFrom(pc, seg) == before ? ", chain kept" : ", chain changed";
    return s;
}

// Allocates a block after its own and resizes it as the table says.
int ResizerMain(Machine& pc) {
    Regs a;
    a.ax = 0x4800;
    a.bx = 0x100;
    pc.Intr(0x21, a);
    if (a.Carry()) return 1;
    const uint16_t seg = a.ax;
    for (const ResizeCase& c : kResizes) {
        const std::vector<Mcb> before = ChainFrom(pc, seg);
        Regs r;
        r.ax = 0x4A00;
        r.es = seg;
        r.bx = c.paras;
        pc.Intr(0x21, r);
        e2e::Say(pc, std::string(c.what) + ": " + Resized(pc, seg, r, before) + "\n");
    }
    return 0;
}

TEST(Memory, AResizedBlockShrinksGrowsBackAndCannotGrowPastWhatIsFree) {
    e2e::TestMachine m({{"RESIZER", ResizerMain, 0x100, 0, 0}});
    ASSERT_EQ(m.Run("RESIZER"), 0) << m.Message();
    std::string expected;
    for (const ResizeCase& c : kResizes) expected += std::string(c.what) + ": " + c.answer + "\n";
    EXPECT_EQ(m.Output(), expected);
}

}  // namespace
