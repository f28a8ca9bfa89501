// The resident kernel at the prompt: its multiplex service and disk hook, removal that leaves
// nothing behind, and when a hot key may open the window: at once, at DOS's next idle call, at the
// first tick after a DOS call, never over a critical error or a call into the resident copy.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "popcalc/calc_main.h"
#include "popcalc/tests/test_programs.h"

namespace {

using machine::FarPtr;
using machine::Regs;
using popcalc::test::FaceShown;
using popcalc::test::PromptMachine;


std::string Field(const std::string& line, const std::string& name, size_t length) {
    const size_t at = line.find(name);
    return at == std::string::npos ? "" : line.substr(at + name.size(), length);
}

TEST(ResidentKernel, AnswersUnderItsIdentifierPassesDiskErrorsOnAndLeavesNothingBehindWhenRemoved) {
    PromptMachine m({popcalc::AbaxoProgram()});
    ASSERT_EQ(m.Run("type PROBE\\n\ntype ABAXO\\n\ntype PROBE\\n\ntype ABAXO /R\\n\ntype PROBE\\n\ntype EXIT\\n\n"), 0)
        << m.Test().Message();
    const auto probes = m.Lines("mux ");
    ASSERT_EQ(probes.size(), 3u) << m.Test().Output();
    EXPECT_NE(probes[0].find("mux D4AA>D4AA D4BB>D4BB D4CC>D4CC 1234>1234 disk cf=1 ah=80 "), std::string::npos)
        << probes[0];
    const std::string& installed = probes[1];
    EXPECT_NE(installed.find("D4AA>AAD4"), std::string::npos) << installed;
    EXPECT_NE(installed.find("D4CC>D4CC 1234>1234 disk cf=1 ah=80 "), std::string::npos) << installed;
    EXPECT_NE(Field(installed, "free=", 4), Field(probes[0], "free=", 4));
    EXPECT_EQ(probes[2], probes[0]);   // the same free memory, the same interrupt table
    EXPECT_EQ(m.Lines("Abaxo is now uninstalled.").size(), 1u);
    // No vector leads into the freed copy.
    const uint16_t code = uint16_t(std::stoul(Field(installed, "D4BB>", 4), nullptr, 16));
    const uint16_t psp = uint16_t(code - 0x10);
    for (int n = 0; n < 256; ++n) {
        const FarPtr v = m.Test().Pc().pc.GetVector(uint8_t(n));
        EXPECT_FALSE(v.seg >= psp && v.seg < psp + 0x1C0) << "vector " << n;
    }
}

TEST(ResidentKernel, RefusesRemovalWhenAnotherProgramHookedAVectorAfterIt) {
    PromptMachine m({popcalc::AbaxoProgram()});
    ASSERT_EQ(m.Run("type ABAXO\\n\ntype HOOK28\\n\ntype ABAXO /R\\n\ntype FOREGRD\\n\nidle\nkey lshift+ctrl\n"
                    "dump open\nkey esc\ntype q\ntype EXIT\\n\n"),
              0)
        << m.Test().Message();
    EXPECT_EQ(m.Lines("Abaxo cannot be uninstalled.").size(), 1u) << m.Test().Output();
    EXPECT_TRUE(FaceShown(m.Dump("open")));
}

TEST(ResidentKernel, AHotKeyWhileDosWaitsForConsoleInputOpensAtTheNextIdleCall) {
    PromptMachine m({popcalc::AbaxoProgram()});
    ASSERT_EQ(m.Run("type ABAXO\\n\ndump prompt\nkey lshift+ctrl\ndump open\nkey esc\ndump closed\ntype EXIT\\n\n"), 0)
        << m.Test().Message();
    EXPECT_FALSE(FaceShown(m.Dump("prompt")));
    EXPECT_TRUE(FaceShown(m.Dump("open")));
    EXPECT_EQ(m.Dump("closed").Dump(), m.Dump("prompt").Dump());
}

// FOREGRD's "!" is one DOS call as long as a diskette access; the hot key comes during it.
TEST(ResidentKernel, ADosCallInProgressDelaysThePopUpToTheFirstTickAfterItOrDropsIt) {
    struct Case {
        uint32_t accessUs;
        bool opens;
    };
    for (const Case c : {Case{280000, true}, Case{660000, false}}) {
        SCOPED_TRACE(c.accessUs);
        PromptMachine m({popcalc::AbaxoProgram()}, c.accessUs);
        const std::string snap = (m.Test().IssueDir() / "snap.txt").string();
        ASSERT_EQ(m.Run("type ABAXO\\n\ntype FOREGRD\\n\nidle\ntype !\nkey lshift+ctrl\nwait 2s\ntextdump " + snap +
                        " attrs\nkey esc\ntype q\ntype EXIT\\n\n"),
                  0)
            << m.Test().Message();
        const auto s = popcalc::test::Screen::Read(snap);
        EXPECT_EQ(FaceShown(s), c.opens);
        const std::string row = s.Text(1, 1, 80);
        const uint32_t start = uint32_t(std::stoul(Field(row, "start=", 8), nullptr, 16));
        const uint32_t end = uint32_t(std::stoul(Field(row, "end=", 8), nullptr, 16));
        EXPECT_GE(end - start, c.opens ? 5u : 11u);
        // The foreground program had not yet seen the tick after the call when the window opened.
        if (c.opens) {
            EXPECT_EQ(Field(row, "now=", 8), Field(row, "end=", 8)) << row;
        }
    }
}

TEST(ResidentKernel, NoPopUpWhileACriticalErrorIsHandled) {
    PromptMachine m({popcalc::AbaxoProgram()});
    const std::string during = (m.Test().IssueDir() / "during.txt").string();
    ASSERT_EQ(m.Run("type ABAXO\\n\ntype DIR B:\\n\ndump question\nkey lshift+ctrl\nwait 1s\ntextdump " + during +
                    " attrs\ntype f\ndump prompt\nkey lshift+ctrl\ndump open\nkey esc\ntype EXIT\\n\n"),
              0)
        << m.Test().Message();
    EXPECT_NE(m.Dump("question").Dump().find("Abort, Retry, Fail?"), std::string::npos);
    EXPECT_FALSE(FaceShown(popcalc::test::Screen::Read(during)));
    EXPECT_FALSE(FaceShown(m.Dump("prompt")));
    EXPECT_TRUE(FaceShown(m.Dump("open")));
}

TEST(ResidentKernel, AHotKeyDuringACallIntoTheResidentCopyIsPassedOn) {
    PromptMachine m({popcalc::AbaxoProgram()});
    auto& vpc = m.Test().Pc();
    // The hot key arrives as the second run switches to the resident copy's PSP.
    bool sent = false;
    const FarPtr dos = vpc.pc.GetVector(0x21);
    vpc.pc.SetVector(0x21, vpc.pc.AddPlatformService("spy", [&](Regs& r) {
        const machine::ProgramInstance* p = vpc.pc.Current();
        if (!sent && p != nullptr && std::string(p->Info().name) == "ABAXO" && r.AH() == 0x50 &&
            r.bx != vpc.dos.processes.Current()) {
            for (uint8_t scan : {0x2A, 0x1D, 0x9D, 0xAA}) vpc.keyboard.Send(scan);
            sent = true;
        }
        vpc.pc.CallInterruptHandler(dos, r);
    }));
    ASSERT_EQ(m.Run("type ABAXO\\n\ntype ABAXO /KEY=ALT+F1\\n\ndump after\ntype FOREGRD\\n\nidle\nkey alt+f1\ndump open\n"
                    "key esc\ntype q\ntype EXIT\\n\n"),
              0)
        << m.Test().Message();
    EXPECT_TRUE(sent);
    EXPECT_EQ(m.Lines("New hotkey installed").size(), 1u);
    EXPECT_FALSE(FaceShown(m.Dump("after")));
    EXPECT_TRUE(FaceShown(m.Dump("open")));
}

TEST(ResidentKernel, AHotKeyWhileTheVectorsAreHookedFindsThePopUpReady) {
    PromptMachine m({popcalc::AbaxoProgram()});
    auto& vpc = m.Test().Pc();
    // The hot key arrives while installation hooks int 13h, the keyboard already hooked.
    uint16_t installer = 0;
    std::vector<uint16_t> switchedTo;
    const FarPtr dos = vpc.pc.GetVector(0x21);
    vpc.pc.SetVector(0x21, vpc.pc.AddPlatformService("spy", [&](Regs& r) {
        if (installer == 0 && r.ax == 0x2513) {
            installer = vpc.dos.processes.Current();
            for (uint8_t scan : {0x2A, 0x1D, 0x9D, 0xAA}) vpc.keyboard.Send(scan);
        }
        if (installer != 0 && r.AH() == 0x50) switchedTo.push_back(r.bx);
        vpc.pc.CallInterruptHandler(dos, r);
    }));
    ASSERT_EQ(m.Run("type ABAXO\\n\ndump open\nkey esc\ntype EXIT\\n\n"), 0) << m.Test().Message();
    EXPECT_TRUE(FaceShown(m.Dump("open")));
    ASSERT_EQ(switchedTo.size(), 2u);
    EXPECT_EQ(switchedTo[0], installer);   // the pop-up ran with the calculator's own PSP
    EXPECT_EQ(switchedTo[1], installer);
}

}  // namespace
