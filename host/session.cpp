// host/session.cpp: building the machine, starting the job, reporting how the run ended.
#include "host/session.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

#include "host/capture.h"
#include "host/cp437.h"
#include "host/verbs.h"
#include "host/headless.h"
#include "host/storage.h"
#include "host/window_front_end.h"
#include "platform/runtime/startup.h"
#include "registry/programs.h"

namespace host {

namespace {
constexpr int kStatusUsage = 2;
constexpr int kStatusNoDisplay = 3;
constexpr size_t kMaxScriptBytes = 1 << 20;

bool ReadScript(const std::string& path, const VerbTable& verbs, Script& script, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read the script " + path;
        return false;
    }
    // Read as it comes, up to one byte past the limit: a buffer of the limit's size, filled, would
    // cost a small script's run a megabyte of fresh pages.
    std::string text;
    char chunk[4096];
    while (text.size() <= kMaxScriptBytes && in.read(chunk, sizeof chunk).gcount() > 0) {
        text.append(chunk, size_t(in.gcount()));
    }
    if (text.size() > kMaxScriptBytes) {
        error = "the script " + path + " is larger than 1 MB";
        return false;
    }
    return ParseScript(text, verbs, script, error);
}

// The console's control characters act on the terminal; the rest are the code page's glyphs.
void ToTerminal(uint8_t c) {
    if (c == '\r' || c == 0x07) return;
    if (c == '\n' || c == '\t' || c == '\b') std::cout << char(c);
    else std::cout << Cp437ToUtf8(c);
}

}  // namespace

VerbTable MakeVerbs(platform::VirtualPc& vpc) {
    VerbTable verbs;
    AddStorageVerbs(verbs, vpc);
    AddCaptureVerbs(verbs, vpc);
    AddMouseVerbs(verbs, vpc);
    return verbs;
}

Job IssueJob(const lksrun::ExecutiveOptions& executive) {
    return Job{"LKSRUN", "C:\\LKSRUN.EXE", lksrun::CommandTail(executive)};
}

Job ProgramJob(const std::string& name, const std::vector<std::string>& args) {
    std::string path = name;
    if (path.find_first_of(".\\:") == std::string::npos) path = "C:\\" + path + ".EXE";
    std::string tail;
    for (const auto& a : args) tail += " " + a;
    return Job{name, path, tail};
}

Job PromptJob() { return Job{"COMMAND", "C:\\COMMAND.COM", ""}; }

Job JobFor(const Options& o) {
    switch (o.verb) {
    case Options::Verb::Run: return ProgramJob(o.program, o.args);
    case Options::Verb::Dos: return PromptJob();
    case Options::Verb::Issue: break;
    }
    return IssueJob(o.executive);
}

Session::Session(const platform::PcConfig& config, const machine::ProgramTable& programs)
    : vpc_(std::make_unique<platform::VirtualPc>(config, programs)), verbs_(MakeVerbs(*vpc_)) {}

int Session::Start(const Job& job, std::string& message) {
    if (job.tail.size() > 126) {
        message = "the command line is longer than DOS allows (126 characters)";
        return kStatusNotStarted;
    }
    const dos::ExecResult r = vpc_->dos.Exec(job.path, job.tail);
    if (r.error != dos::kErrNone) {
        message = "cannot run " + job.name + ": " + rt::ExecErrorText(r.error);
        return kStatusNotStarted;
    }
    return r.exitCode;
}

int Session::Run(const Job& job, machine::HostLink& frontEnd, std::string& message) {
    vpc_->pc.SetHost(&frontEnd);
    message.clear();
    const int status = RunGuarded([&](std::string& why) { return Start(job, why); }, message);
    vpc_->pc.SetHost(nullptr);
    return status;
}

namespace {

// The captures asked for on the command line, of the screen as the run left it.
int WriteEndCaptures(const Options& o, platform::VirtualPc& vpc) {
    std::string error;
    bool ok = true;
    if (!o.screenshot.empty()) ok = WritePng(RenderScreen(vpc), o.screenshot, error) && ok;
    if (!o.textdump.empty()) ok = WriteTextDump(vpc, o.textdump, true, error) && ok;
    if (!o.soundLog.empty()) {
        vpc.pit.FlushTones();
        ok = WriteToneLog(vpc.pit.Tones(), o.soundLog, error) && ok;
    }
    if (!ok) std::cerr << "larkspire: " << error << "\n";
    return ok ? 0 : 1;
}

}  // namespace

int RunSession(const Options& o, const std::string& defaultIssueDir, WindowOpener openWindow) {
    return RunSession(o, defaultIssueDir, registry::IssuePrograms(), openWindow);
}

int RunSession(const Options& o, const std::string& defaultIssueDir, const machine::ProgramTable& programs,
               WindowOpener openWindow) {
    platform::PcConfig cfg;
    cfg.issueDir = defaultIssueDir;
    std::string error;
    if (!MakeConfig(o, cfg, error)) {
        std::cerr << "larkspire: " << error << "\n";
        return kStatusUsage;
    }
    Session session(cfg, programs);
    platform::VirtualPc& vpc = session.Pc();
    // Every byte the printer takes goes to --printer FILE; the window keeps it in a file of its own.
    const std::string printerFile = !o.printer.empty() ? o.printer : (o.headless ? "" : WindowPrinterFile());
    std::unique_ptr<PrinterCapture> printerCapture;
    if (!printerFile.empty()) {
        printerCapture = std::make_unique<PrinterCapture>(vpc.printer, printerFile);
        if (!printerCapture->Open()) {
            std::cerr << "larkspire: cannot write the printer's output to " << printerFile << "\n";
            return kStatusUsage;
        }
    }
    Script script;
    if (!o.script.empty() && !ReadScript(o.script, session.Verbs(), script, error)) {
        std::cerr << "larkspire: " << error << "\n";
        return kStatusUsage;
    }
    std::unique_ptr<machine::HostLink> window;
    if (!o.headless) {
        window = openWindow(vpc, o, error);
        if (!window) {
            std::cerr << "larkspire: " << error << "\n";
            return kStatusNoDisplay;
        }
    }
    ScriptRunner runner(vpc, std::move(script), session.Verbs());
    vpc.dos.console.onOut = ToTerminal;
    std::string message;
    int status = session.Run(JobFor(o), window ? *window : static_cast<machine::HostLink&>(runner), message);
    std::cout.flush();
    if (!message.empty()) std::cerr << "larkspire: " << message << "\n";
    if (printerCapture && o.printer.empty() && !vpc.printer.Printed().empty()) {
        std::cerr << "larkspire: what was printed is in " << printerFile << "\n";
    }
    if (WriteEndCaptures(o, vpc) != 0 && status == 0) status = 1;
    return status;
}

}  // namespace host
