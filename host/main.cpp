// host/main.cpp: the larkspire command.
#include <iostream>

#include "host/headless.h"
#include "host/options.h"
#include "host/session.h"
#include "registry/programs.h"

int main(int argc, char** argv) {
    host::Options options;
    std::string error;
    if (!host::ParseOptions(argc, argv, options, error)) {
        std::cerr << "larkspire: " << error << "\n" << "Try 'larkspire --help'.\n";
        return 2;
    }
    if (options.help) {
        // The script verbs come from the machine's parts, so ask a machine for them.
        const host::Session session(platform::PcConfig{}, registry::IssuePrograms());
        std::cout << host::Usage() << "\n" << host::ScriptHelp(session.Verbs());
        return 0;
    }
    return host::RunSession(options, LARKSPIRE_ISSUE_DIR);
}
