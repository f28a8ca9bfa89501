// calchelp/tests/help_bench.cpp: the whole-program bench of the help viewer's tests.
#include "calchelp/tests/help_bench.h"

#include <cmath>
#include <cstdio>
#include <filesystem>

#include "calchelp/shell.h"
#include "exec/exec.h"
#include "host/headless.h"
#include "host/session.h"
#include "platform/runtime/cmdline.h"
#include "platform/runtime/startup.h"

namespace helptest {

namespace {

using machine::Machine;

// Linear addresses of the colour (B800h) and monochrome (B000h) text pages.
constexpr uint32_t kTextPage = 0xB8000, kMonoPage = 0xB0000;

int AbaxoMain(Machine& pc) {
    e2e::Say(pc, "ABAXO " + rt::ProgramPath(pc) + " [" + e2e::CommandTail(pc) + "]\r\n");
    return 3;   // the help program ignores what the calculator ends with
}

// Hands the help program over on the executive's first start, and ends the run on the next.
int MenuMain(Machine& pc) {
    exec::ExecAttach(pc, exec::ExecVariant::JacketPrinter);
    if (!exec::ExecWelcomePending(pc)) {
        exec::ExecSetProgram(pc, "");
        e2e::Say(pc, "menu again\r\n");
        return 0;
    }
    // The executive keeps this mark between the menu's runs; without it each start would look like
    // the first and the menu would hand over the help program again.
    exec::ExecSetWelcomeShown(pc);
    exec::ExecSetProgram(pc, "ABAXHELP.EXE");
    return 0;
}

std::vector<machine::ProgramInfo> Programs() {
    return {calchelp::AbaxhelpProgram(), rt::Program("ABAXO", AbaxoMain, 0x100, 0, 0x100),
            rt::Program("LKSMENU", MenuMain, 0x100, 0, 0x100)};
}

}  // namespace

// Rows and columns count from 1 and a cell takes two bytes: row 2, column 3 has its character at
// (80 + 2) * 2 = 164 and its attribute at 165. A length past column 80 runs on into the next row,
// and past the page's end at() throws.
std::string Screen::Text(int row, int col, int len) const {
    std::string s;
    for (int i = 0; i < len; ++i) s.push_back(char(page.at(size_t(((row - 1) * 80 + col - 1 + i) * 2))));
    return s;
}

uint8_t Screen::Attr(int row, int col) const { return page.at(size_t(((row - 1) * 80 + col - 1) * 2 + 1)); }

bool Screen::AllAttr(int row, int col, int len, uint8_t attr) const {
    for (int i = 0; i < len; ++i) {
        if (Attr(row, col + i) != attr) return false;
    }
    return true;
}

// Bytes outside printable ASCII, box and block characters among them, become dots.
std::string Screen::Dump() const {
    std::string s;
    for (int r = 1; r <= 25; ++r) {
        for (const char c : Row(r)) s.push_back(uint8_t(c) >= 0x20 && uint8_t(c) < 0x7F ? c : '.');
        s += "\n";
    }
    return s;
}

HelpMachine::HelpMachine(platform::PcConfig config) : machine_(Programs(), config) {}

HelpMachine::HelpMachine(RealIssue, platform::PcConfig config) : machine_({}, config) {
    namespace fs = std::filesystem;
    for (const auto& e : fs::directory_iterator(LKS_ISSUE_DIR)) {
        if (e.is_regular_file()) fs::copy_file(e.path(), IssueDir() / e.path().filename(), fs::copy_options::overwrite_existing);
    }
}

// Copies the page, so the result stays as it was while the program runs on.
Screen HelpMachine::Now() {
    auto& mem = Pc().pc.mem;
    Screen s;
    // BIOS data area: byte 49h is the video mode, and 7 is monochrome text.
    const uint32_t base = mem.Byte(machine::kDataSeg, 0x49) == 7 ? kMonoPage : kTextPage;
    s.page.assign(mem.Raw() + base, mem.Raw() + base + 80 * 25 * 2);
    // Byte 61h holds the cursor's start line; its bit 5 turns the cursor off.
    s.cursorHidden = (mem.Byte(machine::kDataSeg, 0x61) & 0x20) != 0;
    // The BIOS counts column and row from 0, Screen from 1.
    s.cursorCol = mem.Byte(machine::kDataSeg, 0x50) + 1;
    s.cursorRow = mem.Byte(machine::kDataSeg, 0x51) + 1;
    return s;
}

// A script that does not parse gives 2 with the reason in message_, and nothing is run or snapped.
// Snaps from earlier runs on the same machine stay unless a name is used again; "end" is replaced
// after each run.
int HelpMachine::RunJob(const host::Job& job, const std::string& script) {
    platform::VirtualPc& v = Pc();
    host::VerbTable verbs = host::MakeVerbs(v);
    verbs["snap"] = host::ScriptVerb{1, 1, "snap NAME", [this](const host::ScriptEvent& e) { snaps_[e.args[0]] = Now(); }};
    verbs["then"] = host::ScriptVerb{0, 0, "then", [](const host::ScriptEvent&) {}};
    host::Script parsed;
    if (!host::ParseScript(script, verbs, parsed, message_)) return 2;
    host::ScriptRunner runner(v, std::move(parsed), verbs);
    const int status = machine_.Session().Run(job, runner, message_);
    snaps_["end"] = Now();
    return status;
}

int HelpMachine::Run(const std::vector<std::string>& args, const std::string& script) {
    return RunJob(host::ProgramJob("ABAXHELP", args), script);
}

int HelpMachine::RunIssue(const lksrun::ExecutiveOptions& options, const std::string& script) {
    return RunJob(host::IssueJob(options), script);
}

int HelpMachine::RunPrompt(const std::string& script) { return RunJob(host::PromptJob(), script); }

// An unknown name gives a page of zero bytes rather than an error; HasSnap tells the two apart.
const Screen& HelpMachine::Snap(const std::string& name) const {
    static const Screen kNone{std::vector<uint8_t>(80 * 25 * 2, 0)};
    const auto it = snaps_.find(name);
    return it != snaps_.end() ? it->second : kNone;
}

std::string HelpMachine::Printed() {
    const auto& bytes = Pc().printer.Printed();
    return std::string(bytes.begin(), bytes.end());
}

int HelpMachine::ErrorTones() {
    Pc().pit.FlushTones();
    int n = 0;
    for (const auto& t : Pc().pit.Tones()) {
        // Rounds to the nearest millisecond. At a 1,193,182 Hz clock 200 ms is 238,636 whole
        // ticks, which plain division would turn into 199. The frequency needs slack as well,
        // since a whole divisor cannot give exactly 200 Hz.
        const uint64_t ms = (t.length * 1000 + machine::kPitHz / 2) / machine::kPitHz;
        n += std::abs(t.frequency - 200) < 1 && ms == 200;
    }
    return n;
}

// Puts a handler in front of INT 21h. It holds the path list through its own shared pointer, and a
// second call would stack another handler and record each start twice.
void HelpMachine::WatchExec() {
    machine::Machine& pc = Pc().pc;
    const machine::FarPtr dos = pc.GetVector(0x21);
    auto paths = execPaths_;
    pc.SetVector(0x21, pc.AddPlatformService("exec watch", [&pc, dos, paths](machine::Regs& r) {
        if (r.ax == 0x4B00) {
            // For function 4B00h, DS:DX points to the path and ES:BX to the parameter block, whose
            // far pointer at offset 2 leads to the command tail: a length byte, then the
            // characters.
            const machine::FarPtr tail = pc.mem.Far(machine::FarPtr{r.bx, r.es}.Linear() + 2);
            std::string t;
            for (uint8_t i = 0; i < pc.mem.Byte(tail) && i < 127; ++i) t.push_back(char(pc.mem.Byte(tail + uint16_t(1 + i))));
            paths->push_back(pc.mem.ReadString(machine::FarPtr{r.dx, r.ds}, 127) + " [" + t + "]");
        }
        // Every call goes on to the former handler, recorded or not; DOS services would stop
        // working otherwise.
        pc.CallInterruptHandler(dos, r);
    }));
}

std::string Keys(std::initializer_list<const char*> keys) {
    std::string s;
    for (const char* k : keys) s += std::string("idle\nthen\nidle\nkey ") + k + "\n";
    return s;
}

std::string SnapLine(const std::string& name) { return "idle\nsnap " + name + "\n"; }

// Takes zero bytes too, which a plain string literal would end at.
std::string Bytes(std::initializer_list<int> bytes) {
    std::string s;
    for (const int b : bytes) s.push_back(char(b));
    return s;
}

std::string NumberedLines(int n, const std::string& end) {
    std::string s;
    char b[16];
    for (int i = 1; i <= n; ++i) {
        std::snprintf(b, sizeof b, "Line %03d", i);
        s += b + end;
    }
    return s;
}

}  // namespace helptest
