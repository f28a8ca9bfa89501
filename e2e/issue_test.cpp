// The main job as larkspire runs it: LKSRUN started as a program, the menu and the program it
// hands over under it, and how the run ends.
#include <gtest/gtest.h>

#include <filesystem>

#include "e2e/support.h"

namespace {

using machine::FarPtr;
using machine::Machine;
using machine::Regs;

// The executive's program buffer, through int 60h function 2.
FarPtr ProgramBuffer(Machine& pc) {
    Regs r;
    r.SetAH(0x02);
    pc.Intr(0x60, r);
    return pc.mem.Far(r.EsBx().Linear() + 9);
}

// Hands HELLO over on its first start and quits on the second.
int MenuMain(Machine& pc) {
    Regs r;
    r.SetAH(0x00);
    pc.Intr(0x60, r);
    const FarPtr selection = r.EsBx() + 4;
    const bool first = pc.mem.Byte(selection) == 0;
    pc.mem.SetByte(selection, 1);
    e2e::Say(pc, first ? "menu\r\n" : "menu again\r\n");
    pc.mem.WriteString(ProgramBuffer(pc), first ? "HELLO.EXE" : "");
    return 0;
}

int HelloMain(Machine& pc) {
    e2e::Say(pc, "hello" + e2e::CommandTail(pc) + "\r\n");
    return 7;   // a program's own exit code does not end the issue
}

TEST(Issue, TheExecutiveRunsTheMenuAndWhatItHandsOver) {
    e2e::TestMachine m({{"LKSMENU", MenuMain}, {"HELLO", HelloMain}});
    EXPECT_EQ(m.RunIssue({}, ""), 0) << m.Message();
    EXPECT_EQ(m.Output(), "menu\r\nhello /LKSI\r\nmenu again\r\n");
    EXPECT_EQ(m.Message(), "");
    EXPECT_TRUE(m.Pc().pc.GetVector(0x60).IsNil());
}

TEST(Issue, WhyTheExecutiveStoppedIsSaidOnceOnTheScreen) {
    e2e::TestMachine m({});
    std::filesystem::remove(m.IssueDir() / "LKSMENU.EXE");
    EXPECT_EQ(m.RunIssue({}, ""), 1);
    EXPECT_EQ(m.Output(), "LKSRUN: cannot start LKSMENU.EXE: file not found\r\n");
    EXPECT_EQ(m.Message(), "") << "the front end says nothing more";
}

TEST(Issue, TheExecutivesSettingsReachItAsSwitches) {
    lksrun::ExecutiveOptions bad;
    bad.issueDir = "C:\\NOWHERE";
    e2e::TestMachine m({{"LKSMENU", MenuMain}});
    EXPECT_EQ(m.RunIssue(bad, ""), 1);
    EXPECT_EQ(m.Output(), "LKSRUN: the issue folder C:\\NOWHERE does not exist\r\n");
    lksrun::ExecutiveOptions parsed;
    std::string error;
    lksrun::ExecutiveOptions all;
    all.soundOff = all.mouseOff = all.twoDiskIssue = true;
    all.floppyCount = 1;
    all.displayType = 2;
    all.cgaColour = 3;
    ASSERT_TRUE(lksrun::ParseCommandTail(lksrun::CommandTail(all), parsed, error)) << error;
    EXPECT_EQ(lksrun::CommandTail(parsed), " /NOSOUND /NOMOUSE /FLOPPIES:1 /TWODISK /DISPLAY:2:3");
    EXPECT_FALSE(lksrun::ParseCommandTail(" /FAST", parsed, error));
    EXPECT_EQ(error, "unknown switch /FAST (/ISSUE:DIR /NOSOUND /NOMOUSE /FLOPPIES:N /TWODISK /DISPLAY:T[:C])");
}

}  // namespace
