// textkit/tests/kit.cpp: the toolkit's test bench.
#include "textkit/tests/kit.h"

#include <sstream>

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

// KitMain takes no body, so it is handed over through CurrentBody, which must be set before the
// machine starts. Clearing it afterwards drops the references a lambda holds to the test's locals.
// Runs must not overlap.
int Kit::Run(const Body& body, const std::string& script, const std::vector<std::string>& args) {
    CurrentBody() = body;
    const int status = machine_.Run("KITTEST", args, script);
    CurrentBody() = nullptr;
    return status;
}

std::string Kit::DumpRow(const std::string& dump, int row) {
    const auto lines = Lines(dump);
    // A dump has two lines per screen row, characters and then attributes: row 8 is at indexes 14
    // and 15. A row outside the dump, 0 included, gives an empty string.
    const size_t at = size_t(row - 1) * 2;
    return at < lines.size() ? lines[at] : std::string();
}

std::string Kit::DumpAttrs(const std::string& dump, int row) {
    const auto lines = Lines(dump);
    const size_t at = size_t(row - 1) * 2 + 1;
    return at < lines.size() ? lines[at] : std::string();
}

}  // namespace kittest
