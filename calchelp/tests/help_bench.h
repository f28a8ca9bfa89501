// calchelp/tests/help_bench.h: ABAXHELP run whole, headless: a test issue folder with the help
// program, stand-ins for the calculator and the menu, the help texts the test gives, and a script
// whose "snap NAME" lines keep the text screen as the script reaches them.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "e2e/support.h"
#include "platform/lksrun/lksrun.h"

namespace helptest {

// A text screen of 80 x 25 cells as the program left it in video memory, and the cursor.
struct Screen {
    std::vector<uint8_t> page;   // character, attribute, row after row
    bool cursorHidden = false;
    int cursorRow = 0, cursorCol = 0;

    // len characters from (row, col), as code page 437 bytes.
    std::string Text(int row, int col, int len) const;
    std::string Row(int row) const { return Text(row, 1, 80); }
    uint8_t Attr(int row, int col) const;
    // True when every cell of len from (row, col) has attr.
    bool AllAttr(int row, int col, int len, uint8_t attr) const;
    // The rows as text, for a failing test's message.
    std::string Dump() const;
};

// The machine: ABAXHELP, a stand-in ABAXO that says on standard output where it was started from
// and with which tail ("ABAXO C:\ABAXO.EXE [/n]"), and a stand-in LKSMENU that hands ABAXHELP.EXE
// to the executive once.
class HelpMachine {
public:
    explicit HelpMachine(platform::PcConfig config = {});
    // The issue as the build lays it out: the real menu with its data block, the calculator and
    // the help texts.
    struct RealIssue {};
    explicit HelpMachine(RealIssue, platform::PcConfig config = {});

    e2e::TestMachine& Test() { return machine_; }
    platform::VirtualPc& Pc() { return machine_.Pc(); }
    // Writes a file into the issue folder (drive C:'s root).
    void Write(const std::string& name, const std::string& bytes) { machine_.Dir().Write(name, bytes); }
    const std::filesystem::path& IssueDir() const { return machine_.IssueDir(); }

    // ABAXHELP with args under the script; the exit status as larkspire gives it.
    int Run(const std::vector<std::string>& args, const std::string& script);
    // The issue under its executive.
    int RunIssue(const lksrun::ExecutiveOptions& options, const std::string& script);
    // The DOS prompt.
    int RunPrompt(const std::string& script);

    const Screen& Snap(const std::string& name) const;
    bool HasSnap(const std::string& name) const { return snaps_.count(name) != 0; }
    Screen Now();
    const std::string& Message() const { return message_; }
    std::string Output() const { return machine_.Output(); }
    std::string Printed();
    // Speaker tones of the error tone (200 Hz, 200 ms) so far.
    int ErrorTones();
    // From now on every program path given to DOS EXEC (4B00h) is kept as the caller wrote it,
    // with its command tail: "C:\abaxo.exe [/n]".
    void WatchExec();
    const std::vector<std::string>& ExecPaths() const { return *execPaths_; }

private:
    int RunJob(const host::Job& job, const std::string& script);

    e2e::TestMachine machine_;
    std::map<std::string, Screen> snaps_;
    std::string message_;
    std::shared_ptr<std::vector<std::string>> execPaths_ = std::make_shared<std::vector<std::string>>();
};

// Script lines: each key at the second wait for input from now ("then" is a verb that does
// nothing, so that the two "idle" lines do not run into one). The viewer empties the keyboard
// buffer (its first wait, a poll) before it reads a key (the second), so the key comes once the
// program reads, as a person's does; a program blocked in a read waits again at every tick.
std::string Keys(std::initializer_list<const char*> keys);
// The screen once the program waits for input again.
std::string SnapLine(const std::string& name);

// Bytes as a string.
std::string Bytes(std::initializer_list<int> bytes);
// n lines of text "Line 001" ... each ended by end.
std::string NumberedLines(int n, const std::string& end = "\r\n");

}  // namespace helptest
