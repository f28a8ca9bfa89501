// popcalc/tests/test_programs.cpp: the programs the calculator's tests run beside it.
#include "popcalc/tests/test_programs.h"

#include <sstream>

#include "platform/runtime/state.h"

namespace popcalc::test {

namespace {

using machine::FarPtr;
using machine::Machine;
using machine::Regs;

constexpr uint16_t kText = 0xB800;

// Row and column count from 1. Each cell is a character byte followed by an attribute byte, and
// only the character is written: row 25, column 1 is cell 1920, offset 3840.
void Put(Machine& pc, int row, int col, const std::string& text) {
    for (size_t i = 0; i < text.size(); ++i) {
        pc.mem.SetByte(kText, uint16_t(((row - 1) * 80 + col - 1 + int(i)) * 2), uint8_t(text[i]));
    }
}

// The BIOS timer count, which advances about 18.2 times a second.
uint32_t Ticks(Machine& pc) { return pc.mem.Dword(0x40, 0x6C); }

// One DOS call that reads drive A:'s directory: as long as a diskette access takes.
void SlowCall(Machine& pc) {
    const uint32_t start = Ticks(pc);
    Regs r;
    // DOS function 3Dh, open an existing file for reading.
    r.ax = 0x3D00;
    const FarPtr path{0x1000, pc.Current()->CodeSeg()};
    pc.mem.WriteString(path, "A:\\SLOW.DAT");
    r.ds = path.seg;
    r.dx = path.off;
    pc.Intr(0x21, r);
    // Taken before the file is closed, so the two counts enclose the open call alone.
    const uint32_t end = Ticks(pc);
    // With carry set, AX holds an error code and there is no handle to close.
    if (!r.Carry()) {
        Regs c;
        c.ax = 0x3E00;
        c.bx = r.ax;
        pc.Intr(0x21, c);
    }
    Put(pc, 1, 1, "start=" + e2e::Hex(start, 8) + " end=" + e2e::Hex(end, 8));
    // Shows the running clock until a key waits. Function 01h only looks at the key, so it stays
    // in the buffer for the next read in ForegroundMain.
    for (;;) {
        Put(pc, 1, 60, "now=" + e2e::Hex(Ticks(pc), 8));
        Regs k;
        k.SetAH(0x01);
        pc.Intr(0x16, k);
        if (!k.Zero()) return;
    }
}

int ForegroundMain(Machine& pc) {
    // Letters repeat every 26 cells and attributes every 127, so a pair would recur only after
    // 3302 cells. Each of the 2000 cells is therefore unique, and a cell restored wrongly shows
    // up.
    for (uint16_t cell = 0; cell < 80 * 25; ++cell) {
        pc.mem.SetByte(kText, uint16_t(cell * 2), uint8_t('a' + cell % 26));
        pc.mem.SetByte(kText, uint16_t(cell * 2 + 1), uint8_t(1 + cell % 0x7F));
    }
    Regs cursor;
    cursor.SetAH(0x02);
    cursor.SetDH(11);
    cursor.SetDL(4);
    pc.Intr(0x10, cursor);
    for (int typed = 0;;) {
        Regs k;
        k.SetAH(0x00);
        pc.Intr(0x16, k);
        const char c = char(k.AL());
        if (c == 'q') return 0;
        if (c == '!') {
            SlowCall(pc);
            continue;
        }
        // Echoes from the left of row 25, starting over after 80 keys; a key without a character
        // code shows as "?".
        Put(pc, 25, 1 + typed++ % 80, std::string(1, c != 0 ? c : '?'));
    }
}

int ProbeMain(Machine& pc) {
    std::string line = "mux";
    for (uint16_t ax : {0xD4AA, 0xD4BB, 0xD4CC, 0x1234}) {
        Regs r;
        r.ax = ax;
        pc.Intr(0x2F, r);
        line += " " + e2e::Hex(ax, 4) + ">" + e2e::Hex(r.ax, 4);
    }
    Regs d;
    // Reads one sector, cylinder 0, head 0, sector 1, from BIOS drive 1, the second diskette
    // drive.
    d.ax = 0x0201;
    d.cx = 0x0001;
    d.dx = 0x0001;
    d.es = pc.Current()->CodeSeg();
    d.bx = 0x1000;
    pc.Intr(0x13, d);
    line += " disk cf=" + std::to_string(d.Carry() ? 1 : 0) + " ah=" + e2e::Hex(d.AH(), 2);
    Regs m;
    m.ax = 0x4800;
    // No block can be this large, so DOS refuses and returns the size of the largest free one in
    // BX.
    m.bx = 0xFFFF;
    pc.Intr(0x21, m);
    line += " free=" + e2e::Hex(m.bx, 4);
    uint32_t sum = 0;
    // Covers the whole interrupt vector table. The rotation makes the order count, so two swapped
    // vectors change the sum.
    for (uint32_t i = 0; i < 0x400; i += 2) sum = ((sum << 5) | (sum >> 27)) ^ pc.mem.Read16(i);
    line += " vec=" + e2e::Hex(sum, 8);
    e2e::Say(pc, line + "\r\n");
    return 0;
}

struct Hooked {
    FarPtr old;
};

int Hook28Main(Machine& pc) {
    // The old vector must be saved before the new one is set, or the handler would call itself.
    pc.State<Hooked>().old = pc.GetVector(0x28);
    pc.SetVector(0x28, pc.AddProgramHandler([&pc](Regs& r) { pc.CallInterruptHandler(pc.State<Hooked>().old, r); }));
    Regs r;
    // Terminate and stay resident, keeping 20h paragraphs (512 bytes).
    r.ax = 0x3100;
    r.dx = 0x20;
    pc.Intr(0x21, r);
    return 1;
}

platform::PcConfig WithFloppy(const e2e::TempDir& floppy, uint32_t accessUs) {
    // The file that SlowCall opens.
    floppy.Write("SLOW.DAT", "slow");
    platform::PcConfig cfg;
    cfg.storage.floppies = {{'A', floppy.Path().string(), "LARK 07", devices::MediaType::Floppy144M, false, false}};
    cfg.storage.floppyAccessUs = accessUs;
    return cfg;
}

}  // namespace

machine::ProgramInfo ForegroundProgram() { return {"FOREGRD", ForegroundMain, 0x110, 0, 0x10}; }
machine::ProgramInfo ProbeProgram() { return {"PROBE", ProbeMain, 0x110, 0, 0x10}; }
machine::ProgramInfo Hook28Program() { return {"HOOK28", Hook28Main, 0x100, 0, 0x10}; }

// floppy_ is used while machine_ is being built, so it has to be declared before machine_.
PromptMachine::PromptMachine(std::vector<machine::ProgramInfo> programs, uint32_t floppyAccessUs)
    : machine_(
          [&] {
              programs.push_back(ForegroundProgram());
              programs.push_back(ProbeProgram());
              programs.push_back(Hook28Program());
              return programs;
          }(),
          WithFloppy(floppy_, floppyAccessUs)) {}

std::string PromptMachine::Path(const std::string& name) const { return (machine_.IssueDir() / (name + ".txt")).string(); }

int PromptMachine::Run(const std::string& script) {
    std::string full;
    std::istringstream lines(script);
    for (std::string line; std::getline(lines, line);) {
        // "dump open" becomes a wait for idle and a text dump to open.txt; other lines pass
        // unchanged.
        full += line.rfind("dump ", 0) == 0 ? "idle\ntextdump " + Path(line.substr(5)) + " attrs\n" : line + "\n";
    }
    return machine_.RunPrompt(full);
}

Screen PromptMachine::Dump(const std::string& name) const { return Screen::Read(Path(name)); }

std::vector<std::string> PromptMachine::Lines(const std::string& prefix) const {
    std::vector<std::string> out;
    std::istringstream text(machine_.Output());
    for (std::string line; std::getline(text, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const size_t at = line.find(prefix);
        // Drops whatever stands before the prefix on the line.
        if (at != std::string::npos) out.push_back(line.substr(at));
    }
    return out;
}

bool FaceShown(const Screen& s) {
    // The row count is tested first because Text throws for a row that is not there; an empty dump
    // gives false.
    return s.Rows() >= 22 && s.Text(5, 20, 39) == "█╒════════ MEMORY ═╤════ CALCULATOR ═╕█";
}

}  // namespace popcalc::test
