// jacket/tests/bench.h: SLEEVIX2 on a test machine: runs under a script whose "snap NAME" lines
// keep the screen (its text dump with attributes) as the script reaches them, the printer's bytes,
// the printer status the BIOS reports, and runs under the executive.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "e2e/support.h"
#include "platform/lksrun/lksrun.h"

namespace jackettest {

// The text screen at one moment: its cells as code page 437 bytes, and its dump.
using Screen = e2e::TextScreen;

class Bench {
public:
    // The program as registered, or one declared otherwise (a small heap), on a machine so set up.
    explicit Bench(platform::PcConfig config = {}, std::optional<machine::ProgramInfo> program = {});

    platform::VirtualPc& Pc() { return machine_->Pc(); }
    e2e::TestMachine& Machine() { return *machine_; }

    // Runs SLEEVIX2 with args under the script; the exit status as larkspire gives it (124 when the
    // script is spent while the program waits).
    int Run(const std::string& script, const std::vector<std::string>& args = {});
    // Runs the executive: a stand-in menu hands SLEEVIX2 over once, then quits.
    int RunUnderExecutive(const std::string& script, const lksrun::ExecutiveOptions& options);
    const std::string& Message() const { return machine_->Message(); }

    const Screen& Snap(const std::string& name) const { return machine_->Snap(name); }
    Screen Now() { return e2e::ReadTextScreen(Pc()); }
    std::string Printed();
    // From now on int 17h function 2 answers this status; printing still goes to the printer.
    void SetPrinterStatus(uint8_t status);


private:
    std::unique_ptr<e2e::TestMachine> machine_;
    uint8_t printerStatus_ = 0;
    bool statusHooked_ = false;
};

// "idle" and "snap NAME": the screen once the program waits for input again.
std::string SnapAt(const std::string& name);
// Script lines: past the opening credits; ReadDir from the menu bar's first item with PATH typed
// afresh (the current directory's path when empty) and F10; quitting from the menu bar.
constexpr const char* kPastCredits = "key space\n";
std::string ReadDirOf(const std::string& path);
// Typing text and Enter (only Enter for no text).
std::string TypeLine(const std::string& text);
constexpr const char* kQuit = "key esc\nkey y\n";

// The name in the Select cell under the hardware cursor, as the page shows it (12 characters).
std::string NameAtCursor(const Screen& s);
// A message box's line of this length on row r (the box centres its lines on the screen).
std::string BoxLine(const Screen& s, int row, size_t length);
// How many tones of this frequency the speaker sounded.
int TonesOf(platform::VirtualPc& v, double hz);

}  // namespace jackettest
