// host/session.h: one virtual PC as larkspire, the window and the tests assemble it, and the job it
// starts: the issue under its executive, one program, or the prompt.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "host/options.h"
#include "host/script.h"
#include "host/window_front_end.h"
#include "platform/pc.h"

namespace host {

constexpr int kStatusNotStarted = 127;

// A program to start, as the root process starts it: its DOS path and command tail.
struct Job {
    std::string name;     // as the user gave it, for messages
    std::string path;
    std::string tail;     // with its leading blank, without the length byte
};

// The main job: LKSRUN.EXE on C: with the executive's settings as its switches.
Job IssueJob(const lksrun::ExecutiveOptions& executive);
// NAME.EXE on C: (or a path) with the arguments as its command line.
Job ProgramJob(const std::string& name, const std::vector<std::string>& args);
// COMMAND.COM on C:.
Job PromptJob();
Job JobFor(const Options& options);

class Session {
public:
    Session(const platform::PcConfig& config, const machine::ProgramTable& programs);

    platform::VirtualPc& Pc() { return *vpc_; }
    // The verbs a script may use on this machine beyond keys and waits.
    const VerbTable& Verbs() const { return verbs_; }
    // Starts the job's program and returns its exit code, or 127 with why it could not start.
    int Start(const Job& job, std::string& message);
    // Runs the job with the front end (the script's runner or the window) driving the machine;
    // a run that ends early (the script spent, the window closed, a fault) says so in message.
    int Run(const Job& job, machine::HostLink& frontEnd, std::string& message);

private:
    std::unique_ptr<platform::VirtualPc> vpc_;
    VerbTable verbs_;
};

// The verbs the headless script offers beyond keys and waits.
VerbTable MakeVerbs(platform::VirtualPc& vpc);

// Runs what the options ask for and returns the exit status; messages go to stderr. A run in a
// window opens it with openWindow.
int RunSession(const Options& options, const std::string& defaultIssueDir, WindowOpener openWindow = NoWindowFrontEnd);
// The same with the programs given instead of the issue's own.
int RunSession(const Options& options, const std::string& defaultIssueDir, const machine::ProgramTable& programs,
               WindowOpener openWindow = NoWindowFrontEnd);

}  // namespace host
