// Processes as programs meet them: EXEC from a program through int 21h, and what the parent finds
// again when the child has ended.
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

}  // namespace
