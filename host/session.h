// host/session.h: one run of the virtual PC from the command line's options.
#pragma once

#include <string>

#include "host/options.h"
#include "host/script.h"
#include "platform/pc.h"

namespace host {

// Runs what the options ask for and returns the exit status; messages go to stderr.
int RunSession(const Options& options, const std::string& defaultIssueDir);
// The same with the programs given instead of the issue's own.
int RunSession(const Options& options, const std::string& defaultIssueDir, const machine::ProgramTable& programs);

// Runs NAME (NAME.EXE on C:, or a path) with a command line, as from the prompt; returns the
// exit code, or 127 with a message when it cannot be started.
int RunProgram(platform::VirtualPc& vpc, const std::string& name, const std::vector<std::string>& args,
               std::string& message);

// The verbs the headless script offers beyond keys and waits.
VerbTable MakeVerbs(platform::VirtualPc& vpc);

}  // namespace host
