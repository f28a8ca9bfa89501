// Critical errors as programs meet them: their int 24h handler inside the failing call, each answer
// honoured; a disk swapped by the script; the phantom drive B:.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "e2e/support.h"

namespace {

namespace fs = std::filesystem;
using machine::FarPtr;
using machine::Machine;
using machine::Regs;

// A DOS call with a string at DS:DX, in the program's own memory (its PSP's spare bytes).
Regs Call(Machine& pc, uint16_t ax, const std::string& text = "", uint16_t bx = 0, uint16_t cx = 0) {
    Regs p;
    p.SetAH(0x62);
    pc.Intr(0x21, p);
    pc.mem.WriteString(FarPtr{0x5C, p.bx}, text);
    Regs r;
    r.ax = ax;
    r.bx = bx;
    r.cx = cx;
    r.ds = p.bx;
    r.dx = 0x5C;
    pc.Intr(0x21, r);
    return r;
}

void WaitKey(Machine& pc) {
    Regs k;
    k.SetAH(0x00);
    pc.Intr(0x16, k);
}

// What the handler saw, and how it answers: the command tail names the answer.
struct Crit {
    std::string answer;
    FarPtr inDos;
    int calls = 0;
    std::string seen;
};

int CritMain(Machine& pc) {
    Crit& s = pc.State<Crit>();
    s.answer = e2e::CommandArgs(pc);
    Regs q = Call(pc, 0x3400);
    s.inDos = FarPtr{q.bx, q.es};
    if (s.answer != "none") {
        pc.SetVector(0x24, pc.AddProgramHandler([&pc](Regs& r) {
            Crit& own = pc.State<Crit>();
            if (++own.calls == 1) {
                const uint16_t attr = pc.mem.Word(FarPtr{uint16_t(r.si + 4), r.bp});
                Regs e;
                e.ax = 0x5900;
                pc.Intr(0x21, e);
                own.seen = "AH=" + e2e::Hex(r.AH(), 2) + " AL=" + e2e::Hex(r.AL(), 2) + " DI=" + e2e::Hex(r.di, 4) +
                           " device=" + e2e::Hex(attr, 4) + " InDOS=" + e2e::Hex(pc.mem.Byte(own.inDos), 2) +
                           " 59h=" + e2e::Hex(e.ax, 4) + "; ";
            }
            const std::string a = own.answer;
            r.SetAL(a == "ignore" ? 0 : a == "retry" ? 1 : a == "abort" ? 2 : 3);
        }));
    }
    const Regs c = Call(pc, 0x3C00, "A:\\OUT.TXT");
    if (c.Carry()) return 90;
    WaitKey(pc);   // the script write-protects the disk meanwhile
    const Regs w = Call(pc, 0x4000, "12345678", c.ax, 8);
    const Regs close = Call(pc, 0x3E00, "", c.ax);
    e2e::Say(pc, s.seen + "calls=" + std::to_string(s.calls) + " write=" + (w.Carry() ? "CF " : "") + e2e::Hex(w.ax, 4) +
                " close=" + (close.Carry() ? "CF " + e2e::Hex(close.ax, 4) : "done"));
    return 0;
}

// Runs CRIT with an answer and returns the exit code DOS reports (4Dh) in AH:AL.
int ParentMain(Machine& pc) {
    Regs p;
    p.SetAH(0x62);
    pc.Intr(0x21, p);
    const uint16_t psp = p.bx;
    auto& m = pc.mem;
    const std::string tail = e2e::CommandArgs(pc);
    m.SetByte(psp, 0xC0, uint8_t(tail.size() + 1));
    m.WriteString(FarPtr{0xC1, psp}, " " + tail + "\r");
    m.SetWord(psp, 0xE0, 0);
    m.SetFar(machine::Memory::Lin(psp, 0xE2), FarPtr{0xC0, psp});
    m.SetFar(machine::Memory::Lin(psp, 0xE6), FarPtr{0x5C, psp});
    m.SetFar(machine::Memory::Lin(psp, 0xEA), FarPtr{0x6C, psp});
    m.WriteString(FarPtr{0xA0, psp}, "C:\\CRIT.EXE");
    Regs x;
    x.ax = 0x4B00;
    x.ds = psp;
    x.dx = 0xA0;
    x.es = psp;
    x.bx = 0xE0;
    pc.Intr(0x21, x);
    const Regs code = Call(pc, 0x4D00);
    e2e::Say(pc, (x.Carry() ? "exec failed " + e2e::Hex(x.ax, 4) : "") + " exit=" + e2e::Hex(code.ax, 4));
    return 0;
}

int WatchMain(Machine& pc);

class CriticalErrors : public ::testing::Test {
protected:
    void SetUp() override {
        disk.Write("README.TXT", "disk one\r\n");
        platform::PcConfig cfg;
        cfg.storage.floppies = {{'A', disk.Path().string(), "", devices::MediaType::Floppy144M, false, false}};
        machine = std::make_unique<e2e::TestMachine>(
            std::vector<machine::ProgramInfo>{{"CRIT", CritMain}, {"PARENT", ParentMain, 0x100, 0, 0x100}, {"WATCH", WatchMain}},
            cfg);
    }
    std::string Written() const {
        std::ifstream in(disk.Path() / "OUT.TXT", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    e2e::TempDir disk;
    std::unique_ptr<e2e::TestMachine> machine;
};

constexpr const char* kProtectMidway = "idle\nfault A: writeprotect\nkey x\n";
// Write, data area, with Fail, Retry and Ignore allowed; drive A:; write protect; the block device.
constexpr const char* kSeen = "AH=3F AL=00 DI=0000 device=0842 InDOS=01 59h=0013; ";

TEST_F(CriticalErrors, FailEndsTheWriteWithTheErrorDosNames) {
    ASSERT_EQ(machine->Run("CRIT", {"fail"}, kProtectMidway), 0) << machine->Message();
    EXPECT_EQ(machine->Output(), std::string(kSeen) + "calls=2 write=CF 0013 close=CF 0013");
    EXPECT_EQ(Written(), "");
}

TEST_F(CriticalErrors, IgnoreGoesOnAsIfWrittenButAClosingDirectoryWriteCannotBeIgnored) {
    ASSERT_EQ(machine->Run("CRIT", {"ignore"}, kProtectMidway), 0) << machine->Message();
    EXPECT_EQ(machine->Output(), std::string(kSeen) + "calls=2 write=0008 close=CF 0013");
    EXPECT_EQ(Written(), "");   // nothing reached the protected disk
}

TEST_F(CriticalErrors, RetryRepeatsTheAccessUntilTheDiskTakesIt) {
    // The handler retries; half a second later the user has moved the tab back.
    const std::string script = std::string(kProtectMidway) + "wait 500ms\nfault A: clear\n";
    ASSERT_EQ(machine->Run("CRIT", {"retry"}, script), 0) << machine->Message();
    const std::string out = machine->Output();
    EXPECT_EQ(out.substr(0, std::string(kSeen).size()), kSeen);
    EXPECT_NE(out.find("write=0008 close=done"), std::string::npos) << out;
    EXPECT_EQ(out.find("calls=1 "), std::string::npos) << out;   // called again for each retry
    EXPECT_EQ(Written(), "12345678");
}

TEST_F(CriticalErrors, AbortEndsTheProgramWithExitType2) {
    ASSERT_EQ(machine->Run("PARENT", {"abort"}, kProtectMidway), 0) << machine->Message();
    EXPECT_EQ(machine->Output(), " exit=0200");
}

TEST_F(CriticalErrors, WithoutAHandlerTheCallFails) {
    ASSERT_EQ(machine->Run("CRIT", {"none"}, kProtectMidway), 0) << machine->Message();
    EXPECT_EQ(machine->Output(), "calls=0 write=CF 0013 close=CF 0013");
}

TEST_F(CriticalErrors, TheHandlerIsGoneWhenTheProgramEnds) {
    const FarPtr before = machine->Pc().pc.GetVector(0x24);
    ASSERT_EQ(machine->Run("CRIT", {"fail"}, kProtectMidway), 0) << machine->Message();
    EXPECT_EQ(machine->Pc().pc.GetVector(0x24), before);
}

// Lists A: with find first, waits for a key, and lists it again.
int FinderMain(Machine& pc) {
    for (int pass = 0; pass < 2; ++pass) {
        Regs d = Call(pc, 0x2F00);
        Regs f = Call(pc, 0x4E00, "A:*.*", 0, 0x08);
        e2e::Say(pc, f.Carry() ? "error " + std::to_string(f.ax) : pc.mem.ReadString(FarPtr{uint16_t(d.bx + 0x1E), d.es}, 12));
        for (f = Call(pc, 0x4E00, "A:*.*"); !f.Carry(); f = Call(pc, 0x4F00)) {
            e2e::Say(pc, " " + pc.mem.ReadString(FarPtr{uint16_t(d.bx + 0x1E), d.es}, 12));
        }
        e2e::Say(pc, "\n");
        if (pass == 0) WaitKey(pc);
    }
    return 0;
}

TEST(Media, ADiskSwappedByTheScriptIsSeenByTheNextFindFirst) {
    e2e::TempDir one, two;
    one.Write("FIRST.TXT", "1");
    two.Write("SECOND.TXT", "2");
    two.Write("OTHER.DAT", "3");
    platform::PcConfig cfg;
    cfg.storage.floppies = {{'A', one.Path().string(), "DISK ONE", devices::MediaType::Floppy144M, false, false}};
    e2e::TestMachine m({{"FINDER", FinderMain}}, cfg);
    const std::string script = "idle\nmedia A: " + two.Path().string() + " label=DISK_TWO\nkey enter\n";
    ASSERT_EQ(m.Run("FINDER", {}, script), 0) << m.Message();
    EXPECT_EQ(m.Output(), "DISK ONE FIRST.TXT\nDISK TWO OTHER.DAT SECOND.TXT\n");
}

TEST(Media, AnEmptyDriveIsNotReadyAndAScriptLineNamesABadFolder) {
    e2e::TempDir one;
    one.Write("FIRST.TXT", "1");
    platform::PcConfig cfg;
    cfg.storage.floppies = {{'A', one.Path().string(), "", devices::MediaType::Floppy144M, false, false}};
    e2e::TestMachine m({{"FINDER", FinderMain}}, cfg);
    ASSERT_EQ(m.Run("FINDER", {}, "idle\nmedia A: none\nkey enter\n"), 0) << m.Message();
    EXPECT_EQ(m.Output(), "error 18 FIRST.TXT\nerror 21\n");
    EXPECT_EQ(m.Run("FINDER", {}, "media A: /no/such/folder\n"), 2);
    EXPECT_EQ(m.Message(), "script line 1: the disk folder /no/such/folder does not exist");
}

// B: on a machine with one diskette drive is the same drive: DOS asks for B:'s disk.
int PhantomMain(Machine& pc) {
    Regs d = Call(pc, 0x2F00);
    for (const char* pattern : {"A:*.*", "B:*.*", "B:*.*", "A:*.*"}) {
        const Regs f = Call(pc, 0x4E00, pattern);
        e2e::Say(pc, f.Carry() ? "error" : pc.mem.ReadString(FarPtr{uint16_t(d.bx + 0x1E), d.es}, 12));
        e2e::Say(pc, "|");
    }
    return 0;
}

TEST(Media, OneDriveMakesBAPhantomThatAsksForItsDisk) {
    e2e::TempDir one, two;
    one.Write("FIRST.TXT", "1");
    two.Write("SECOND.TXT", "2");
    platform::PcConfig cfg;
    cfg.storage.floppyDrives = {devices::MediaType::Floppy144M};
    cfg.storage.floppies = {{'A', one.Path().string(), "", devices::MediaType::Floppy144M, false, false}};
    e2e::TestMachine m({{"PHANTOM", PhantomMain}}, cfg);
    const std::string script = "idle\nmedia B: " + two.Path().string() + "\nkey space\nidle\nmedia A: " +
                               one.Path().string() + "\nkey space\n";
    ASSERT_EQ(m.Run("PHANTOM", {}, script), 0) << m.Message();
    EXPECT_EQ(m.Output(),
              "FIRST.TXT|\r\nInsert diskette for drive B: and press any key when ready\r\n\r\nSECOND.TXT|"
              "SECOND.TXT|\r\nInsert diskette for drive A: and press any key when ready\r\n\r\nFIRST.TXT|");
}

// Hooks int 13h as a resident kernel does, and counts what DOS asks of the disk for one file.
struct DiskWatch {
    FarPtr old;
    std::string seen;
    uint32_t ticks = 0;
};

int WatchMain(Machine& pc) {
    DiskWatch& s = pc.State<DiskWatch>();
    s.old = pc.GetVector(0x13);
    pc.SetVector(0x13, pc.AddProgramHandler([&pc](Regs& r) {
        DiskWatch& own = pc.State<DiskWatch>();
        own.seen += e2e::Hex(r.AH(), 2) + "/" + e2e::Hex(r.DL(), 2) + " ";
        const uint32_t before = pc.mem.Dword(0x40, 0x6C);
        pc.CallInterruptHandler(own.old, r);
        own.ticks += pc.mem.Dword(0x40, 0x6C) - before;   // the timer went on while the disk worked
    }));
    const Regs o = Call(pc, 0x3D00, "A:README.TXT");
    Call(pc, 0x3F00, "", o.ax, 10);
    Call(pc, 0x3E00, "", o.ax);
    pc.SetVector(0x13, s.old);
    e2e::Say(pc, s.seen + (s.ticks >= 2 ? "ticking" : "still"));
    return 0;
}

TEST_F(CriticalErrors, EveryDiskAccessGoesThroughInt13hAndTakesItsTime) {
    machine->Pc().pc.mem.SetDword(0x40, 0x6C, 0);
    ASSERT_EQ(machine->Run("WATCH"), 0) << machine->Message();
    EXPECT_EQ(machine->Output(), "02/00 02/00 ticking");   // the directory, then the data
}

// Reads a file, waits while the disk is swapped, and reads on: the data must come from its own disk.
int SwapReadMain(Machine& pc) {
    const Regs o = Call(pc, 0x3D00, "A:README.TXT");
    WaitKey(pc);
    const Regs first = Call(pc, 0x3F00, "", o.ax, 4);
    WaitKey(pc);
    const Regs second = Call(pc, 0x3F00, "", o.ax, 4);
    e2e::Say(pc, (first.Carry() ? "CF " : "") + e2e::Hex(first.ax, 4) + " " + (second.Carry() ? "CF " : "") + e2e::Hex(second.ax, 4));
    return 0;
}

TEST(Media, AnotherDiskUnderAnOpenFileIsAnInvalidDiskChangeUntilItsOwnComesBack) {
    e2e::TempDir one, two;
    one.Write("README.TXT", "disk one");
    two.Write("README.TXT", "disk two");
    platform::PcConfig cfg;
    cfg.storage.floppies = {{'A', one.Path().string(), "", devices::MediaType::Floppy144M, false, false}};
    e2e::TestMachine m({{"SWAPREAD", SwapReadMain}}, cfg);
    const std::string script = "idle\nmedia A: " + two.Path().string() + "\nkey x\nidle\nmedia A: " +
                               one.Path().string() + "\nkey x\n";
    ASSERT_EQ(m.Run("SWAPREAD", {}, script), 0) << m.Message();
    EXPECT_EQ(m.Output(), "CF 0022 0004");
}

}  // namespace
