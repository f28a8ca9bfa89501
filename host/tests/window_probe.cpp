// host/tests/window_probe.cpp: larkspire with the probe programs and the issue's, for the window's tests and its
// idle-CPU measurement. The executables are laid out in the --issue folder first.
#include <filesystem>
#include <fstream>
#include <iostream>

#include "host/options.h"
#include "host/session.h"
#include "host/window_front_end.h"
#include "host/tests/probe_programs.h"
#include "platform/dos/exe_header.h"
#include "registry/programs.h"

int main(int argc, char** argv) {
    host::Options options;
    std::string error;
    if (!host::ParseOptions(argc, argv, options, error) || options.issueDir.empty()) {
        std::cerr << "window_probe: " << (error.empty() ? "--issue DIR is needed" : error) << "\n";
        return 2;
    }
    // The issue's own programs run in the window as well as the probe's.
    machine::ProgramTable programs = probe::ProbePrograms();
    const machine::ProgramTable issue = registry::IssuePrograms();
    for (const auto& p : issue.All()) programs.Add(p);
    std::filesystem::create_directories(options.issueDir);
    for (const auto& p : programs.All()) {
        const auto header = dos::MakeExeHeader(p.name);
        std::ofstream(std::filesystem::path(options.issueDir) / machine::ExecutableName(p), std::ios::binary)
            .write(reinterpret_cast<const char*>(header.data()), std::streamsize(header.size()));
    }
    return host::RunSession(options, options.issueDir, programs, host::OpenWindowFrontEnd);
}
