// e2e/support.h: whole-program runs for tests: a temporary issue folder, a script, the outcome.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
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

// The text screen at one moment, as a test reads it: the page in video memory, cell after cell
// (character, attribute), and its text dump with attributes and the cursor (host::TextDump).
struct TextScreen {
    std::vector<uint8_t> page;
    int rows = 25, columns = 80;
    std::string dump;

    // The characters of `length` cells from (row, col), from 1, as code page 437 bytes; the row's
    // end ends them.
    std::string Text(int row, int col, int length) const;
    std::string Row(int row) const { return Text(row, 1, columns); }
    uint8_t Char(int row, int col) const;
    uint8_t Attr(int row, int col) const;
    // The dump's cursor line ("cursor 2,7 lines 6-7" or "cursor hidden").
    std::string Cursor() const;
};

// The text page the BIOS data area names (mode, rows, columns), as it stands now.
TextScreen ReadTextScreen(platform::VirtualPc& vpc);

// A program's file name as a template argument ("JTPL2.EXE").
template <size_t N>
struct ProgramFile {
    constexpr ProgramFile(const char (&name)[N]) {   // implicit: the argument is written as a literal
        for (size_t i = 0; i < N; ++i) text[i] = name[i];
    }
    char text[N] = {};
};

// The stand-in menu's main: on the executive's first start it hands `file` over, on the next it
// hands nothing, which ends the executive's run.
int HandOverOnce(machine::Machine& pc, const char* file);

// LKSMENU as a stand-in that has the executive start the program once, then ends the run:
// e2e::MenuHandingOver<"JTPL2.EXE">() among a TestMachine's programs.
template <ProgramFile File>
machine::ProgramInfo MenuHandingOver() {
    return {"LKSMENU", [](machine::Machine& pc) { return HandOverOnce(pc, File.text); }};
}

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
    // Runs the job headless under the script.
    int RunJob(const host::Job& job, const std::string& script);
    // What the last run's end said (a fault, a spent script), and standard output so far.
    const std::string& Message() const { return message_; }
    std::string Output() const { return output_; }

    // The text screen that a script line "snap NAME" kept when the script reached it; the snap
    // "end" is the screen the last run left. A snap not taken is an error.
    const TextScreen& Snap(const std::string& name) const;
    bool HasSnap(const std::string& name) const { return snaps_.count(name) != 0; }

private:
    TempDir dir_;
    std::unique_ptr<host::Session> session_;
    std::string message_;
    std::string output_;
    std::map<std::string, TextScreen> snaps_;
};

}  // namespace e2e
