// e2e/support.h: whole-program runs for tests: a temporary issue folder, a script, the outcome.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/headless.h"
#include "host/session.h"
#include "platform/pc.h"

namespace e2e {

// For the small programs the tests run: text to standard output through DOS 02h, the command
// tail at PSP:81h as it stands and without its leading separator, and hexadecimal.
void Say(machine::Machine& pc, const std::string& text);
std::string CommandTail(machine::Machine& pc);
std::string CommandArgs(machine::Machine& pc);
std::string Hex(unsigned value, int digits);

// A temporary folder removed at the end of the test.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& Path() const { return path_; }
    // Writes a file under the folder (creating folders on the way) and returns its path.
    std::filesystem::path Write(const std::string& relative, const std::string& bytes) const;

private:
    std::filesystem::path path_;
};

// The session larkspire runs, on a temporary issue folder that holds an executable for each of
// the programs given and for each of the issue's own that none of them replaces (LKSRUN and
// COMMAND among them).
class TestMachine {
public:
    explicit TestMachine(std::vector<machine::ProgramInfo> programs, platform::PcConfig config = {});

    platform::VirtualPc& Pc() { return session_->Pc(); }
    host::Session& Session() { return *session_; }
    const std::filesystem::path& IssueDir() const { return dir_.Path(); }
    const TempDir& Dir() const { return dir_; }

    // Runs NAME with ARGS headless under the script; returns the exit status as larkspire would.
    int Run(const std::string& name, const std::vector<std::string>& args = {}, const std::string& script = "");
    // Runs the DOS prompt headless under the script, as larkspire dos would.
    int RunPrompt(const std::string& script);
    // Runs the issue under its executive headless under the script, as larkspire would.
    int RunIssue(const lksrun::ExecutiveOptions& executive, const std::string& script);
    // What the last run's end said (a fault, a spent script), and standard output so far.
    const std::string& Message() const { return message_; }
    std::string Output() const { return output_; }

private:
    int RunScripted(const host::Job& job, const std::string& scriptText);

    TempDir dir_;
    std::unique_ptr<host::Session> session_;
    std::string message_;
    std::string output_;
};

}  // namespace e2e
