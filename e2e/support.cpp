// e2e/support.cpp: the test machine.
#include "e2e/support.h"

#include <cstdio>
#include <fstream>
#include <random>

#include "platform/dos/exe_header.h"
#include "registry/programs.h"

namespace e2e {

namespace fs = std::filesystem;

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
    r.SetAH(0x62);
    pc.Intr(0x21, r);
    std::string s;
    const uint8_t length = pc.mem.Byte(r.bx, 0x80);
    for (uint8_t i = 0; i < length && i < 127; ++i) s.push_back(char(pc.mem.Byte(r.bx, uint16_t(0x81 + i))));
    return s;
}

std::string CommandArgs(machine::Machine& pc) {
    const std::string tail = CommandTail(pc);
    return tail.empty() ? tail : tail.substr(1);
}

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
    Pc().dos.console.onOut = [this](uint8_t c) { output_.push_back(char(c)); };
}

int TestMachine::Run(const std::string& name, const std::vector<std::string>& args, const std::string& scriptText) {
    return RunScripted(host::ProgramJob(name, args), scriptText);
}

int TestMachine::RunPrompt(const std::string& scriptText) { return RunScripted(host::PromptJob(), scriptText); }

int TestMachine::RunIssue(const lksrun::ExecutiveOptions& executive, const std::string& scriptText) {
    return RunScripted(host::IssueJob(executive), scriptText);
}

int TestMachine::RunScripted(const host::Job& job, const std::string& scriptText) {
    host::Script script;
    if (!host::ParseScript(scriptText, session_->Verbs(), script, message_)) return 2;
    host::ScriptRunner runner(Pc(), std::move(script), session_->Verbs());
    return session_->Run(job, runner, message_);
}

}  // namespace e2e
