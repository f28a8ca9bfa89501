// textkit/tests/kit.cpp: the toolkit's test bench.
#include "textkit/tests/kit.h"

#include <sstream>
#include <stdexcept>

#include "host/capture.h"
#include "host/headless.h"
#include "host/session.h"
#include "platform/runtime/startup.h"

namespace kittest {

namespace {

// The body of the one run in progress: a program's main is a plain function.
Body& CurrentBody() {
    static Body body;
    return body;
}

int KitMain(machine::Machine& pc) {
    CurrentBody()(pc);
    return 0;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

}  // namespace

Kit::Kit(platform::PcConfig config) : machine_({rt::Program("KITTEST", KitMain)}, config) {}

Snapshot Kit::Now() {
    platform::VirtualPc& v = Pc();
    Snapshot s;
    s.dump = host::TextDump(v, true);
    const uint8_t mode = v.pc.mem.Byte(machine::kDataSeg, 0x49);
    const uint32_t base = mode == 7 ? 0xB0000 : 0xB8000;
    const int rows = v.pc.mem.Byte(machine::kDataSeg, 0x84) == 0 ? 25 : v.pc.mem.Byte(machine::kDataSeg, 0x84) + 1;
    const int columns = v.pc.mem.Byte(machine::kDataSeg, 0x4A);
    s.page.assign(v.pc.mem.Raw() + base, v.pc.mem.Raw() + base + size_t(rows * columns * 2));
    return s;
}

int Kit::Run(const Body& body, const std::string& script, const std::vector<std::string>& args) {
    platform::VirtualPc& v = Pc();
    host::VerbTable verbs = host::MakeVerbs(v);
    verbs["snap"] = host::ScriptVerb{1, 1, "snap NAME", [this](const host::ScriptEvent& e) {
        if (e.args[0] == "end") throw std::runtime_error("the snap \"end\" is the screen after the run");
        snaps_[e.args[0]] = Now();
    }};
    host::Script parsed;
    if (!host::ParseScript(script, verbs, parsed, message_)) return 2;
    host::ScriptRunner runner(v, std::move(parsed), verbs);
    CurrentBody() = body;
    const int status = machine_.Session().Run(host::ProgramJob("KITTEST", args), runner, message_);
    CurrentBody() = nullptr;
    snaps_["end"] = Now();
    return status;
}

const Snapshot& Kit::Snap(const std::string& name) const {
    const auto it = snaps_.find(name);
    if (it == snaps_.end()) throw std::runtime_error("no snapshot " + name);
    return it->second;
}

std::string Kit::DumpRow(const std::string& dump, int row) {
    const auto lines = Lines(dump);
    const size_t at = size_t(row - 1) * 2;
    return at < lines.size() ? lines[at] : std::string();
}

std::string Kit::DumpAttrs(const std::string& dump, int row) {
    const auto lines = Lines(dump);
    const size_t at = size_t(row - 1) * 2 + 1;
    return at < lines.size() ? lines[at] : std::string();
}

}  // namespace kittest
