// Scripted executive runs: small test programs stand in for the menu and the issue's programs,
// and everything they see (command tail, folder, environment, the block's bytes) goes to the
// screen, so a run is checked as one transcript.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/bios/bios.h"
#include "platform/dos/dos.h"
#include "platform/dos/exe_header.h"
#include "platform/lksrun/lksrun.h"

namespace {
using machine::FarPtr;
using machine::Machine;
using machine::Regs;
namespace fs = std::filesystem;

// ---- what the test programs do through the virtual PC ----

void Print(Machine& pc, const std::string& text) {
    for (const char c : text) {
        Regs r;
        r.SetAH(0x02);
        r.SetDL(uint8_t(c));
        pc.Intr(0x21, r);
    }
}

// Int 60h with a junk AL: the executive must look at AH alone.
FarPtr Executive(Machine& pc, uint8_t function) {
    Regs r;
    r.ax = uint16_t(function << 8 | 0x5A);
    pc.Intr(0x60, r);
    return r.EsBx();
}

FarPtr Params(Machine& pc) { return Executive(pc, 0); }
FarPtr Buffer(Machine& pc, int which) { return pc.mem.Far(Executive(pc, 2).Linear() + 9 + 4 * uint32_t(which)); }

std::string BlockHex(Machine& pc) {
    const FarPtr p = Params(pc);
    std::string s;
    for (uint16_t i = 0; i < 10; ++i) {
        char hex[4];
        std::snprintf(hex, sizeof hex, i ? " %02X" : "%02X", pc.mem.Byte(p + i));
        s += hex;
    }
    return s;
}

uint16_t Psp(Machine& pc) { return pc.Current()->Psp(); }

std::string Tail(Machine& pc) {
    std::string s;
    const uint8_t n = pc.mem.Byte(Psp(pc), 0x80);
    for (uint16_t i = 0; i < n; ++i) s.push_back(char(pc.mem.Byte(Psp(pc), uint16_t(0x81 + i))));
    return s;
}

std::string CurrentFolder(Machine& pc) {
    Regs r;
    r.SetAH(0x19);
    pc.Intr(0x21, r);
    const FarPtr at{0, pc.Current()->CodeSeg()};
    Regs d;
    d.SetAH(0x47);
    d.ds = at.seg;
    d.si = at.off;
    pc.Intr(0x21, d);
    return std::string(1, char('A' + r.AL())) + ":\\" + pc.mem.ReadString(at, 63);
}

// The program's own path, behind the environment's variables.
std::string OwnPath(Machine& pc) {
    const uint16_t env = pc.mem.Word(Psp(pc), 0x2C);
    uint16_t at = 0;
    while (pc.mem.Byte(env, at) != 0 || pc.mem.Byte(env, uint16_t(at + 1)) != 0) ++at;
    return pc.mem.ReadString(FarPtr{uint16_t(at + 4), env}, 127);
}

std::string ReadTextFile(Machine& pc, const std::string& name) {
    const uint16_t seg = pc.Current()->CodeSeg();
    pc.mem.WriteString(FarPtr{0, seg}, name);
    Regs o;
    o.ax = 0x3D00;
    o.ds = seg;
    pc.Intr(0x21, o);
    if (o.Carry()) return "";
    Regs rd;
    rd.SetAH(0x3F);
    rd.bx = o.ax;
    rd.cx = 0x400;
    rd.ds = seg;
    rd.dx = 0x100;
    pc.Intr(0x21, rd);
    Regs c;
    c.SetAH(0x3E);
    c.bx = o.ax;
    pc.Intr(0x21, c);
    std::string text(rd.ax, '\0');
    for (uint16_t i = 0; i < rd.ax; ++i) text[i] = char(pc.mem.Byte(seg, uint16_t(0x100 + i)));
    return text;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    size_t i = 0;
    while (i < text.size()) {
        const size_t j = text.find('\n', i);
        out.push_back(text.substr(i, j - i));
        if (j == std::string::npos) break;
        i = j + 1;
    }
    return out;
}

// ---- the test programs ----

// Stands in for the menu on the first run: writes what the real menu keeps in the block and
// hands a program over; on its second start it reports and quits.
int DetailMenuMain(Machine& pc) {
    const FarPtr p = Params(pc);
    const uint8_t round = pc.mem.Byte(p + 4);
    Print(pc, "menu " + std::to_string(round) + " tail=[" + Tail(pc) + "] dir=" + CurrentFolder(pc) +
                  " env=" + OwnPath(pc) + " prog=[" + pc.mem.ReadString(Buffer(pc, 0)) + "] param=[" +
                  pc.mem.ReadString(Buffer(pc, 1)) + "] block=" + BlockHex(pc) + "\n");
    Executive(pc, 1);   // harmless, and nothing comes back
    Executive(pc, 7);
    if (round != 0) {
        pc.mem.WriteString(Buffer(pc, 0), "");   // quitting: the empty name ends the run
        return 0;
    }
    pc.mem.SetWord(p, 0x0013);
    pc.mem.SetByte(p + 3, 2);
    pc.mem.SetByte(p + 4, 1);
    pc.mem.SetByte(p + 6, uint8_t(pc.mem.Byte(p + 6) | 0x50 | 0x80));
    pc.mem.SetByte(p + 7, 6);
    pc.mem.WriteString(Buffer(pc, 0), "PROGA.EXE");
    pc.mem.WriteString(Buffer(pc, 1), "PARAM");
    pc.mem.WriteString(Buffer(pc, 2), "TITLE");
    return 0;
}

int ProgAMain(Machine& pc) {
    Print(pc, "PROGA tail=[" + Tail(pc) + "] dir=" + CurrentFolder(pc) + " param=[" +
                  pc.mem.ReadString(Buffer(pc, 1)) + "] title=[" + pc.mem.ReadString(Buffer(pc, 2)) +
                  "] block=" + BlockHex(pc) + "\n");
    pc.mem.SetByte(Params(pc) + 5, 1);   // what the small front end's ExecSetByte5 writes
    return 0;
}

// Stands in for the menu in the guard runs: line n of PLAN.TXT says what start n does.
// "quit" writes the empty name, "stop" exits leaving the buffer as it is, "fail:NAME" names
// NAME and exits with code 1, anything else is a name to hand over.
int PlanMenuMain(Machine& pc) {
    const FarPtr p = Params(pc);
    const uint8_t round = pc.mem.Byte(p + 4);
    pc.mem.SetByte(p + 4, uint8_t(round + 1));
    Print(pc, "menu " + std::to_string(round) + "\n");
    const std::vector<std::string> plan = Lines(ReadTextFile(pc, "PLAN.TXT"));
    if (round >= plan.size()) return 99;   // an executive that loops ends here, not in a hang
    const std::string& step = plan[round];
    if (step == "stop") return 0;
    const bool fail = step.rfind("fail:", 0) == 0;
    pc.mem.WriteString(Buffer(pc, 0), step == "quit" ? "" : fail ? step.substr(5) : step);
    return fail ? 1 : 0;
}

// Leaves another current directory behind, which the next start must not inherit.
int ProgBMain(Machine& pc) {
    Print(pc, "PROGB " + Tail(pc) + "\n");
    const uint16_t seg = pc.Current()->CodeSeg();
    pc.mem.WriteString(FarPtr{0, seg}, "\\");
    Regs r;
    r.SetAH(0x3B);
    r.ds = seg;
    pc.Intr(0x21, r);
    return 3;   // a program's own exit code does not stop the issue
}

// ---- the issue ----

// How the executive's run ended: its exit code (0 the menu quit, 1 LKSRUN stopped the issue).
struct RunResult {
    int status = 0;
};

void WriteExecutable(const fs::path& at, const std::string& name) {
    const auto header = dos::MakeExeHeader(name);
    std::ofstream(at, std::ios::binary).write(reinterpret_cast<const char*>(header.data()), std::streamsize(header.size()));
}

// The screen's last line, where the executive says why it stopped.
std::string LastLine(const std::string& screen) {
    const size_t end = screen.size() > 0 && screen.back() == '\n' ? screen.size() - 1 : screen.size();
    const size_t start = screen.rfind('\n', end == 0 ? 0 : end - 1);
    return screen.substr(start == std::string::npos ? 0 : start + 1, end - (start == std::string::npos ? 0 : start + 1));
}

struct Issue {
    fs::path root;
    Machine pc;
    std::unique_ptr<dos::Dos> dos;
    std::string screen;   // every character the BIOS was asked to show, and each mode set

    Issue(machine::ProgramMain menu, const std::vector<std::string>& files) {
        char templ[] = "/tmp/lksrun_testXXXXXX";
        root = ::mkdtemp(templ);
        fs::create_directory(root / "ISSUE");
        for (const std::string& f : files) WriteExecutable(root / "ISSUE" / f, f.substr(0, f.find('.')));
        WriteExecutable(root / "LKSRUN.EXE", "LKSRUN");
        pc.registered.Add(lksrun::LksrunProgram());
        pc.registered.Add({"LKSMENU", menu});
        pc.registered.Add({"PROGA", ProgAMain});
        pc.registered.Add({"PROGB", ProgBMain});
        pc.registered.Add({"GHOST", ProgBMain});
        bios::InstallCoreBios(pc, 0);
        pc.SetVector(0x10, pc.AddPlatformService("video", [this](Regs& r) {
            if (r.AH() == 0x00) screen += "[mode " + std::to_string(r.AL()) + "]";
            if (r.AH() == 0x0E && r.AL() != '\r') screen.push_back(char(r.AL()));
        }));
        dos = std::make_unique<dos::Dos>(pc);
        dos->fs.MapDrive('C', root);
        dos->Install();
    }
    ~Issue() { fs::remove_all(root); }

    void Write(const std::string& name, const std::string& text) { std::ofstream(root / "ISSUE" / name) << text; }

    // LKSRUN started from the root process with the settings as its switches.
    RunResult Start(const lksrun::ExecutiveOptions& o) {
        const dos::ExecResult r = dos->Exec("C:\\LKSRUN.EXE", lksrun::CommandTail(o));
        EXPECT_EQ(r.error, dos::kErrNone);
        return RunResult{r.exitCode};
    }

    RunResult Run(lksrun::ExecutiveOptions o = {}) {
        o.issueDir = "C:\\ISSUE";
        return Start(o);
    }
};

TEST(Lksrun, HandsOverWithLksiAndKeepsTheBlockBetweenRuns) {
    Issue issue(DetailMenuMain, {"LKSMENU.EXE", "PROGA.EXE"});
    const uint16_t freeBefore = issue.dos->arena.LargestFree();
    lksrun::ExecutiveOptions o;
    o.soundOff = o.mouseOff = o.twoDiskIssue = true;
    o.floppyCount = 2;
    o.displayType = 2;
    o.cgaColour = 1;
    const RunResult r = issue.Run(o);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(issue.screen,
              "menu 0 tail=[] dir=C:\\ISSUE env=C:\\ISSUE\\LKSMENU.EXE prog=[] param=[] "
              "block=00 00 12 00 00 00 06 00 02 01\n"
              "[mode 3]"
              "PROGA tail=[ /LKSI] dir=C:\\ISSUE param=[PARAM] title=[TITLE] block=13 00 12 02 01 00 D6 06 02 01\n"
              "menu 1 tail=[] dir=C:\\ISSUE env=C:\\ISSUE\\LKSMENU.EXE prog=[] param=[] "
              "block=13 00 12 02 01 01 56 06 02 01\n");
    // The executive leaves nothing behind: the vector is nil again and its memory is free.
    EXPECT_TRUE(issue.pc.GetVector(0x60).IsNil());
    EXPECT_EQ(issue.dos->arena.LargestFree(), freeBefore);
}

struct GuardCase {
    const char* name;
    std::string plan;
    std::vector<std::string> files;
    uint8_t displayType;
    int status;
    std::string screen;
};

const std::vector<std::string> kFiles = {"LKSMENU.EXE", "PROGB.EXE", "NOPE.EXE", "PROGB.COM", "README.TXT"};

TEST(Lksrun, GuardsEndTheRunWithAMessage) {
    const GuardCase cases[] = {
        {"an empty name ends the run", "quit", kFiles, 0, 0, "menu 0\n"},
        {"a program runs, then the menu again", "PROGB.EXE\nprogb.exe\nquit", kFiles, 0, 0,
         "menu 0\n[mode 3]PROGB  /LKSI\nmenu 1\n[mode 3]PROGB  /LKSI\nmenu 2\n"},
        {"a monochrome display gets mode 7", "PROGB.EXE\nquit", kFiles, 1, 0,
         "menu 0\n[mode 7]PROGB  /LKSI\nmenu 1\n"},
        {"a menu that fails is not started again", "fail:PROGB.EXE\nPROGB.EXE", kFiles, 0, 1,
         "menu 0\n[mode 3]LKSRUN: LKSMENU.EXE ended with exit code 1\n"},
        {"a menu that stops without a name does not rerun the last program", "PROGB.EXE\nstop\nPROGB.EXE",
         kFiles, 0, 0, "menu 0\n[mode 3]PROGB  /LKSI\nmenu 1\n"},
        {"a path up", "..\\PROGB.EXE", kFiles, 0, 1,
         "menu 0\n[mode 3]LKSRUN: refused \"..\\PROGB.EXE\": not a bare 8.3 file name\n"},
        {"a drive", "C:PROGB.EXE", kFiles, 0, 1,
         "menu 0\n[mode 3]LKSRUN: refused \"C:PROGB.EXE\": not a bare 8.3 file name\n"},
        {"an absolute path", "\\ISSUE\\PROGB.EXE", kFiles, 0, 1,
         "menu 0\n[mode 3]LKSRUN: refused \"\\ISSUE\\PROGB.EXE\": not a bare 8.3 file name\n"},
        {"a command line", "PROGB.EXE /C DEL *.*", kFiles, 0, 1,
         "menu 0\n[mode 3]LKSRUN: refused \"PROGB.EXE /C DEL *.*\": not a bare 8.3 file name\n"},
        {"not an executable", "README.TXT", kFiles, 0, 1,
         "menu 0\n[mode 3]LKSRUN: refused \"README.TXT\": not an .EXE file\n"},
        {"a .COM file", "PROGB.COM", kFiles, 0, 1,
         "menu 0\n[mode 3]LKSRUN: refused \"PROGB.COM\": not an .EXE file\n"},
        {"a file of no registered program", "NOPE.EXE", kFiles, 0, 1,
         "menu 0\n[mode 3]LKSRUN: refused \"NOPE.EXE\": no such program in this issue\n"},
        {"a registered program missing from the folder", "GHOST.EXE", kFiles, 0, 1,
         "menu 0\n[mode 3]LKSRUN: refused \"GHOST.EXE\": it is not in the issue folder C:\\ISSUE\n"},
        {"a device name", "CON.EXE", kFiles, 0, 1,
         "menu 0\n[mode 3]LKSRUN: refused \"CON.EXE\": no such program in this issue\n"},
        {"no menu in the folder", "quit", {"PROGB.EXE"}, 0, 1,
         "[mode 3]LKSRUN: cannot start LKSMENU.EXE: file not found\n"},
    };
    for (const GuardCase& c : cases) {
        SCOPED_TRACE(c.name);
        Issue issue(PlanMenuMain, c.files);
        issue.Write("PLAN.TXT", c.plan);
        lksrun::ExecutiveOptions o;
        o.displayType = c.displayType;
        const RunResult r = issue.Run(o);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(issue.screen, c.screen);
        if (c.status != 0) {
            EXPECT_NE(LastLine(issue.screen).find("LKSRUN: "), std::string::npos) << "the stop is said last, on the screen";
        }
        EXPECT_TRUE(issue.pc.GetVector(0x60).IsNil());
    }
}

TEST(Lksrun, BadOptionsAreRefusedBeforeAnythingRuns) {
    struct Row {
        lksrun::ExecutiveOptions options;
        std::string message;
    };
    Row rows[4];
    rows[0].options.displayType = 5;
    rows[0].message = "LKSRUN: the display type must be 0 to 4";
    rows[1].options.displayType = 2;
    rows[1].options.cgaColour = 16;
    rows[1].message = "LKSRUN: the CGA colour must be 0 to 15";
    rows[2].options.floppyCount = 9;
    rows[2].message = "LKSRUN: the floppy drive count must be 0 to 4";
    rows[3].options.issueDir = "C:\\NOWHERE";
    rows[3].message = "LKSRUN: the issue folder C:\\NOWHERE does not exist";
    for (const Row& row : rows) {
        SCOPED_TRACE(row.message);
        Issue issue(PlanMenuMain, kFiles);
        const RunResult r = issue.Start(row.options);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(LastLine(issue.screen), row.message);
        EXPECT_EQ(issue.screen.find("menu"), std::string::npos);
    }
}
}  // namespace
