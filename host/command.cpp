// host/command.cpp: the larkspire command.
#include "host/command.h"

#include <iostream>

#include "host/options.h"
#include "host/session.h"
#include "registry/programs.h"

namespace host {

namespace {
constexpr int kStatusUsage = 2;
constexpr int kStatusNoDisplay = 3;
}  // namespace

int Command(int argc, char** argv, const std::string& issueDir, WindowOpener openWindow) {
    Options options;
    std::string error;
    if (!ParseOptions(argc, argv, options, error)) {
        std::cerr << "larkspire: " << error << "\n" << "Try 'larkspire --help'.\n";
        return kStatusUsage;
    }
    if (options.help) {
        // The script verbs come from the machine's parts, so ask a machine for them.
        const Session session(platform::PcConfig{}, registry::IssuePrograms());
        std::cout << Usage() << "\n" << ScriptHelp(session.Verbs());
        return 0;
    }
    if (!options.headless && openWindow == nullptr) {
        HandOverToWindow(argv, error);
        if (!error.empty()) {
            std::cerr << "larkspire: " << error << "\n";
            return kStatusNoDisplay;
        }
        openWindow = NoWindowFrontEnd;
    }
    return RunSession(options, issueDir, openWindow != nullptr ? openWindow : NoWindowFrontEnd);
}

}  // namespace host
