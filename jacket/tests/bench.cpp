// jacket/tests/bench.cpp: SLEEVIX2's test bench.
#include "jacket/tests/bench.h"

#include <cstdio>

#include "exec/exec.h"
#include "jacket/shell.h"

namespace jackettest {

namespace {

// The executive's menu as the test needs it: SLEEVIX2 on its first start, quitting on the next.
int StandInMenu(machine::Machine& pc) {
    if (!exec::ExecAttach(pc, exec::ExecVariant::Menu, 2)) return 1;
    // The welcome flag tells the first start from the next, so it is marked shown before SLEEVIX2
    // is named.
    if (exec::ExecWelcomePending(pc)) {
        exec::ExecSetWelcomeShown(pc);
        exec::ExecSetProgram(pc, "SLEEVIX2.EXE");
    } else {
        exec::ExecSetProgram(pc, "");
    }
    return 0;
}

}  // namespace

Bench::Bench(platform::PcConfig config, std::optional<machine::ProgramInfo> program) {
    // Run starts the program by name, so a replacement must also be registered as SLEEVIX2.
    machine_ = std::make_unique<e2e::TestMachine>(
        std::vector<machine::ProgramInfo>{program ? *program : jacket::SleevixProgram(), {"LKSMENU", StandInMenu}}, config);
}

int Bench::Run(const std::string& script, const std::vector<std::string>& args) {
    return machine_->Run("SLEEVIX2", args, script);
}

int Bench::RunUnderExecutive(const std::string& script, const lksrun::ExecutiveOptions& options) {
    return machine_->RunIssue(options, script);
}

std::string Bench::Printed() {
    const auto& bytes = Pc().printer.Printed();
    return std::string(bytes.begin(), bytes.end());
}

void Bench::SetPrinterStatus(uint8_t status) {
    printerStatus_ = status;
    // The handler reads the status when called, so later calls only change the field and the hook
    // is never stacked.
    if (statusHooked_) return;
    statusHooked_ = true;
    machine::Machine& pc = Pc().pc;
    const machine::FarPtr bios = pc.GetVector(0x17);
    // The handler keeps this pointer, so the Bench must not be moved afterwards. Functions other
    // than 2 go on to the previous handler with the same registers.
    pc.SetVector(0x17, pc.AddPlatformService("test printer status", [this, &pc, bios](machine::Regs& r) {
                     if (r.AH() == 0x02) r.SetAH(printerStatus_);
                     else pc.CallInterruptHandler(bios, r);
                 }));
}

std::string SnapAt(const std::string& name) { return "idle\nsnap " + name + "\n"; }

std::string TypeLine(const std::string& text) {
    std::string escaped;
    // Backslashes are doubled because the script reads \n as Enter: a:\games becomes a:\\games.
    for (const char c : text) escaped += c == '\\' ? std::string("\\\\") : std::string(1, c);
    return text.empty() ? "key enter\n" : "type " + escaped + "\\n\n";
}

// The box opens on MASK, hence the Up to reach PATH; Ctrl+End clears the old path.
std::string ReadDirOf(const std::string& path) { return "key home\nkey enter\nkey up\nkey ctrl+end\n" + TypeLine(path) + "key f10\n"; }

std::string NameAtCursor(const Screen& s) {
    int row = 0, col = 0;
    // A hidden cursor has no numbers to read and gives an empty name.
    if (std::sscanf(s.Cursor().c_str(), "cursor %d,%d", &row, &col) != 2) return "";
    return s.Text(row, col + 1, 12);
}

std::string BoxLine(const Screen& s, int row, size_t length) {
    // Whole-number division: length 34 starts at column 23.
    return s.Text(row, (79 - int(length)) / 2 + 1, int(length));
}

int TonesOf(platform::VirtualPc& v, double hz) {
    v.pit.FlushTones();
    int n = 0;
    // The timer divides by whole numbers, so a tone within 1 Hz counts.
    for (const auto& t : v.pit.Tones()) n += t.frequency > hz - 1 && t.frequency < hz + 1 ? 1 : 0;
    return n;
}

}  // namespace jackettest
