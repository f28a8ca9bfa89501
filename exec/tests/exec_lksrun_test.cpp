// The executive interface under the LKSRUN stand-in: a menu and a program that use the unit
// meet through the executive's records across one executive run.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "exec/exec.h"
#include "platform/bios/bios.h"
#include "platform/dos/dos.h"
#include "platform/dos/exe_header.h"
#include "platform/lksrun/lksrun.h"

namespace {
using machine::Machine;
using namespace exec;
namespace fs = std::filesystem;

void Print(Machine& pc, const std::string& text) {
    for (const char c : text) {
        machine::Regs r;
        r.SetAH(0x02);
        r.SetDL(uint8_t(c));
        pc.Intr(0x21, r);
    }
}

std::string Bit(bool b) { return b ? "1" : "0"; }

// Hands the rope game over from just-for-fun entry 3 on its first start; quits on the second.
int MenuMain(Machine& pc) {
    if (!ExecAttach(pc, ExecVariant::Menu, 2)) return 1;
    Print(pc, "menu welcome=" + Bit(ExecWelcomePending(pc)) + " fun=" + Bit(ExecFunReturn(pc)) +
                  " entry=" + std::to_string(ExecGetSubEntry(pc)) + " sel=" + std::to_string(ExecGetSelection(pc)) +
                  " floppies=" + std::to_string(ExecFloppyCount(pc)) + "\n");
    if (!ExecWelcomePending(pc)) {
        ExecSetProgram(pc, "");
        return 0;
    }
    ExecSetWelcomeShown(pc);
    ExecSetSelection(pc, 4);
    ExecSetProgram(pc, "KNOTWIN.EXE");
    ExecSetParameter(pc, "/EASY");
    ExecSetIssueNumber(pc, 6);
    ExecSetTitle(pc, "Knots");
    ExecSetFunEntry(pc, 3);
    return 0;
}

int RopeGameMain(Machine& pc) {
    if (!ExecAttach(pc, ExecVariant::RopeGame)) return 1;
    Print(pc, "game type=" + std::to_string(ExecVideoMode(pc)) + " colour=" + std::to_string(ExecGetBackColour(pc)) +
                  " sound=" + Bit(ExecSoundAllowed(pc)) + " mouse=" + Bit(ExecMouseAllowed(pc)) +
                  " issue=" + std::to_string(ExecGetIssueNumber(pc)) + " title=" +
                  pc.mem.ReadString(ExecGetTitleBuffer(pc)) + "\n");
    return 0;
}

TEST(ExecUnderLksrun, MenuAndProgramMeetThroughTheExecutive) {
    char templ[] = "/tmp/exec_lksrunXXXXXX";
    const fs::path root = ::mkdtemp(templ);
    for (const char* name : {"LKSMENU", "KNOTWIN", "LKSRUN"}) {
        const auto header = dos::MakeExeHeader(name);
        std::ofstream(root / (std::string(name) + ".EXE"), std::ios::binary)
            .write(reinterpret_cast<const char*>(header.data()), std::streamsize(header.size()));
    }
    Machine pc;
    pc.registered.Add({"LKSMENU", MenuMain});
    pc.registered.Add({"KNOTWIN", RopeGameMain});
    pc.registered.Add(lksrun::LksrunProgram());
    bios::InstallCoreBios(pc, 0);
    dos::Dos d(pc);
    std::string output;
    d.console.onOut = [&output](uint8_t c) { output.push_back(char(c)); };
    d.fs.MapDrive('C', root);
    d.Install();
    lksrun::ExecutiveOptions options;
    options.soundOff = true;
    options.floppyCount = 2;

    const dos::ExecResult r = d.Exec("C:\\LKSRUN.EXE", lksrun::CommandTail(options));
    fs::remove_all(root);
    EXPECT_EQ(r.error, dos::kErrNone);
    EXPECT_EQ(r.exitCode, 0) << output;
    EXPECT_EQ(output,
              "menu welcome=1 fun=0 entry=0 sel=5 floppies=2\n"
              "game type=2 colour=10 sound=0 mouse=1 issue=6 title=Knots\n"
              "menu welcome=0 fun=1 entry=3 sel=4 floppies=2\n");
}
}  // namespace
