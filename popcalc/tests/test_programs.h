// popcalc/tests/test_programs.h: small programs the calculator's tests run beside it at the prompt.
#pragma once

#include <string>
#include <vector>

#include "e2e/support.h"
#include "platform/machine/program.h"
#include "popcalc/tests/screen.h"

namespace popcalc::test {

// FOREGRD: a text-mode program in the foreground. It fills the screen with letters in many
// colours, puts the cursor at row 12, column 5, and waits for keys through the BIOS, showing
// each key it gets on the bottom row; "!" makes a DOS call that reads drive A: once and then
// polls for a key, showing the tick counts at the start and end of the call and while it polls;
// "q" ends it.
machine::ProgramInfo ForegroundProgram();
// PROBE: one line on standard output: the multiplex answers to D4AAh, D4BBh, D4CCh and 1234h,
// the carry and status of a BIOS read from the empty drive B:, the largest free memory block and
// a sum of the interrupt table.
machine::ProgramInfo ProbeProgram();
// HOOK28: hooks int 28h (passing every call on) and stays resident.
machine::ProgramInfo Hook28Program();

// A machine at the prompt with the calculator and the programs above; drive A: holds SLOW.DAT.
class PromptMachine {
public:
    PromptMachine(std::vector<machine::ProgramInfo> programs, uint32_t floppyAccessUs = 60000);
    // Runs the prompt under the script; "dump NAME" lines take a text dump with attributes at the
    // next wait for input, to be read back with Dump(NAME).
    int Run(const std::string& script);
    Screen Dump(const std::string& name) const;
    // The standard output's lines that begin with prefix, in order.
    std::vector<std::string> Lines(const std::string& prefix) const;
    e2e::TestMachine& Test() { return machine_; }

private:
    std::string Path(const std::string& name) const;
    e2e::TempDir floppy_;
    e2e::TestMachine machine_;
};

// Whether the calculator's face stands on the screen.
bool FaceShown(const Screen& s);

}  // namespace popcalc::test
