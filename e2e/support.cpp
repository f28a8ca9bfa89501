// e2e/support.cpp: the test machine and the text screen it keeps.
#include "e2e/support.h"

#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

#include "exec/exec.h"
#include "host/capture.h"
#include "platform/dos/exe_header.h"
#include "registry/programs.h"

namespace e2e {

namespace fs = std::filesystem;

// Runs whole programs on a simulated PC and keeps their output and screens for the tests. A
// TestMachine fills a temporary folder with executables and opens a session on it; its run methods
// each build a job and pass it to RunJob, which adds the snap verb, plays the script and stores
// the text screens by name. Standard output and snaps gather over all the runs of one machine,
// while the message belongs to the last run. The free functions at the top are for the small
// programs under test, which call them from inside the machine.
void Say(machine::Machine& pc, const std::string& text) {
    for (char c : text) {
        machine::Regs r;
        r.SetAH(0x02);
        r.SetDL(uint8_t(c));
        pc.Intr(0x21, r);
    }
}

std::string CommandTail(machine::Machine& pc) {
    machine::Regs r;
    // DOS function 62h returns the segment of the program's PSP in BX.
    r.SetAH(0x62);
    pc.Intr(0x21, r);
    std::string s;
    const uint8_t length = pc.mem.Byte(r.bx, 0x80);
    // The tail area ends with the PSP at FFh, so at most 127 characters follow the count byte: 81h
    // + 126 = FFh.
    for (uint8_t i = 0; i < length && i < 127; ++i) s.push_back(char(pc.mem.Byte(r.bx, uint16_t(0x81 + i))));
    return s;
}

std::string CommandArgs(machine::Machine& pc) {
    const std::string tail = CommandTail(pc);
    // An empty tail is returned as it is, because substr(1) on an empty string throws.
    return tail.empty() ? tail : tail.substr(1);
}

// The welcome flag serves as the "already started" mark. It lives in the executive's records and
// not in this program, so it lasts from one start to the next. Attaching comes first because the
// other calls throw without it.
int HandOverOnce(machine::Machine& pc, const char* file) {
    exec::ExecAttach(pc, exec::ExecVariant::JacketPrinter);
    if (!exec::ExecWelcomePending(pc)) {
        exec::ExecSetProgram(pc, "");
        return 0;
    }
    exec::ExecSetWelcomeShown(pc);
    exec::ExecSetProgram(pc, file);
    return 0;
}

// Pads with zeros but never shortens to the digits asked for: Hex(0x2F, 4) is "002F" and
// Hex(0x12345, 4) is "12345".
std::string Hex(unsigned value, int digits) {
    char b[16];
    std::snprintf(b, sizeof b, "%0*X", digits, value);
    return b;
}

TempDir::TempDir() {
    std::random_device rd;
    path_ = fs::temp_directory_path() / ("lks-test-" + std::to_string(rd()) + std::to_string(rd()));
    fs::create_directories(path_);
}

TempDir::~TempDir() {
    std::error_code ec;
    // The error_code form keeps a folder that can't be removed from throwing out of the
    // destructor.
    fs::remove_all(path_, ec);
}

fs::path TempDir::Write(const std::string& relative, const std::string& bytes) const {
    const fs::path p = path_ / relative;
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
    return p;
}

TestMachine::TestMachine(std::vector<machine::ProgramInfo> programs, platform::PcConfig config) {
    machine::ProgramTable table;
    for (const auto& p : programs) table.Add(p);
    const machine::ProgramTable issue = registry::IssuePrograms();
    for (const auto& p : issue.All()) {
        if (table.Find(p.name) == nullptr) table.Add(p);
    }
    for (const auto& p : table.All()) {
        const auto header = dos::MakeExeHeader(p.name);
        dir_.Write(machine::ExecutableName(p), std::string(header.begin(), header.end()));
    }
    config.issueDir = dir_.Path().string();
    session_ = std::make_unique<host::Session>(config, table);
    // The hook holds this, which stays valid because the TempDir member makes a TestMachine
    // impossible to copy or move.
    Pc().dos.console.onOut = [this](uint8_t c) { output_.push_back(char(c)); };
}

int TestMachine::Run(const std::string& name, const std::vector<std::string>& args, const std::string& scriptText) {
    return RunJob(host::ProgramJob(name, args), scriptText);
}

int TestMachine::RunPrompt(const std::string& scriptText) { return RunJob(host::PromptJob(), scriptText); }

int TestMachine::RunIssue(const lksrun::ExecutiveOptions& executive, const std::string& scriptText) {
    return RunJob(host::IssueJob(executive), scriptText);
}

int TestMachine::RunJob(const host::Job& job, const std::string& scriptText) {
    host::VerbTable verbs = session_->Verbs();
    verbs["snap"] = host::ScriptVerb{1, 1, "snap NAME", [this](const host::ScriptEvent& e) {
        // The name is reserved, since RunJob overwrites that snap when the run is over.
        if (e.args[0] == "end") throw std::runtime_error("the snap \"end\" is the screen after the run");
        snaps_[e.args[0]] = ReadTextScreen(Pc());
    }};
    host::Script script;
    // A script that doesn't parse gives status 2 with the reason in message_. Nothing runs, and
    // the earlier snaps, "end" included, stay as they were.
    if (!host::ParseScript(scriptText, verbs, script, message_)) return 2;
    host::ScriptRunner runner(Pc(), std::move(script), verbs);
    message_.clear();
    const int status = session_->Run(job, runner, message_);
    snaps_["end"] = ReadTextScreen(Pc());
    return status;
}

const TextScreen& TestMachine::Snap(const std::string& name) const {
    const auto it = snaps_.find(name);
    if (it == snaps_.end()) throw std::runtime_error("no snapshot " + name);
    return it->second;
}

std::string TextScreen::Text(int row, int col, int length) const {
    std::string out;
    for (int c = col; c < col + length && c <= columns; ++c) out += char(Char(row, c));
    return out;
}

// Rows and columns count from 1 and a cell takes two bytes: on 80 columns, (2,7) is at (80 + 6) *
// 2 = 172, with its attribute at 173. A cell beyond the page makes at() throw.
uint8_t TextScreen::Char(int row, int col) const { return page.at(size_t(((row - 1) * columns + col - 1) * 2)); }

uint8_t TextScreen::Attr(int row, int col) const { return page.at(size_t(((row - 1) * columns + col - 1) * 2 + 1)); }

std::string TextScreen::Cursor() const {
    std::istringstream lines(dump);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("cursor", 0) == 0) return line;
    }
    return "";
}

TextScreen ReadTextScreen(platform::VirtualPc& vpc) {
    machine::Memory& m = vpc.pc.mem;
    TextScreen s;
    s.dump = host::TextDump(vpc, true);
    // The BIOS keeps the video mode at 40:49. Mode 7 is monochrome text, with its page at B0000h;
    // the colour text modes use B8000h.
    const uint32_t base = m.Byte(machine::kDataSeg, 0x49) == 7 ? 0xB0000 : 0xB8000;
    const uint8_t lastRow = m.Byte(machine::kDataSeg, 0x84);
    // The BIOS byte at 40:84 holds the number of rows less one; 0 means it was not filled in, and
    // 25 rows are assumed.
    s.rows = lastRow == 0 ? 25 : lastRow + 1;
    s.columns = m.Byte(machine::kDataSeg, 0x4A);
    // A copy, so a kept snap doesn't change as the program draws on. 80 by 25 cells make 4000
    // bytes.
    s.page.assign(m.Raw() + base, m.Raw() + base + size_t(s.rows * s.columns * 2));
    return s;
}

}  // namespace e2e
