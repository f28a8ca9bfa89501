// Tests of the machine core: the interrupt table, handlers, ports and the interrupt controller.
#include <gtest/gtest.h>

#include "platform/machine/machine.h"

namespace {
using machine::FarPtr;
using machine::Machine;
using machine::Regs;

TEST(MachineCore, VectorsLeadToServicesAndChain) {
    Machine pc;
    int calls = 0;
    const FarPtr svc = pc.AddPlatformService("test", [&](Regs& r) { ++calls; r.ax = 0x1234; });
    pc.SetVector(0x21, svc);
    // The table holds real far pointers, offset first.
    EXPECT_EQ(pc.mem.Word(0, 0x21 * 4), svc.off);
    EXPECT_EQ(pc.mem.Word(0, 0x21 * 4 + 2), svc.seg);
    EXPECT_NE(pc.mem.Byte(svc), 0xCF);
    Regs r;
    pc.Intr(0x21, r);
    EXPECT_EQ(r.ax, 0x1234);
    EXPECT_EQ(calls, 1);
    // An unused vector points at the BIOS IRET and does nothing.
    Regs q;
    q.ax = 7;
    pc.Intr(0x77, q);
    EXPECT_EQ(q.ax, 7);
    EXPECT_EQ(pc.mem.Byte(pc.GetVector(0x77)), 0xCF);
    // The user vectors start nil, and calling one is a fault, not a crash.
    EXPECT_TRUE(pc.GetVector(0x60).IsNil());
    EXPECT_THROW(pc.Intr(0x60, q), machine::MachineFault);
    pc.SetVector(0x61, FarPtr{0x1234, 0x5678});
    EXPECT_THROW(pc.Intr(0x61, q), machine::MachineFault);
}

TEST(MachineCore, InterruptControllerHoldsAnIrqUntilItsEnd) {
    Machine pc;
    std::vector<int> order;
    pc.SetVector(0x08, pc.AddPlatformService("irq0", [&](Regs&) {
        order.push_back(0);
        pc.RaiseIrq(1);
        pc.Sti();
        pc.SafePoint();       // IRQ1 is held back while IRQ0 is in service
        order.push_back(10);
        pc.Out8(0x20, 0x20);  // end of interrupt
    }));
    pc.SetVector(0x09, pc.AddPlatformService("irq1", [&](Regs&) {
        order.push_back(1);
        pc.Out8(0x20, 0x20);
    }));
    pc.RaiseIrq(0);
    pc.Cli();
    pc.SafePoint();
    EXPECT_TRUE(order.empty());  // CLI holds everything
    pc.Sti();
    pc.SafePoint();
    EXPECT_EQ(order, (std::vector<int>{0, 10, 1}));
}
}  // namespace
