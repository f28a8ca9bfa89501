// platform/runtime/errors.h: result codes of file operations, the I/O check, run-time errors and
// how a program ends.
//
// Every file operation leaves a result code: 0 for success, a DOS error (1-18), a file handling
// error (100 read past the end, 101 disk full, 102-106), or a critical error that no handler of the
// program took, as 150 + its number (150 write-protected, 152 not ready, 159 out of paper, 160
// write fault ...). While a result code is waiting to be read, further file operations do nothing,
// so a program can run several steps and look at the code once. With the I/O check on (the
// default) a failed operation ends the program at once with the run-time error report and the
// code as its exit code.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/machine/machine.h"

namespace rt {

// The file handling errors.
constexpr uint16_t kReadPastEnd = 100, kDiskFull = 101, kNotAssigned = 102, kNotOpen = 103, kNotForInput = 104,
                   kNotForOutput = 105, kBadNumber = 106;
// A critical error that was failed: 150 + the code int 24h saw in DI.
constexpr uint16_t kWriteProtected = 150, kNotReady = 152, kOutOfPaper = 159, kWriteFault = 160;
// Run-time errors outside the files.
constexpr uint16_t kDivideByZero = 200, kStackOverflow = 202, kHeapOverflow = 203, kInvalidPointer = 204;

// Reads and clears the result code of the last file operation.
uint16_t IoResult(machine::Machine& pc);
// The code waiting, without clearing it.
uint16_t PendingResult(machine::Machine& pc);
// Turns the I/O check on or off for the file operations that follow.
void SetIoCheck(machine::Machine& pc, bool on);
bool IoCheck(machine::Machine& pc);

// The result code for a DOS error as AX returned it with carry set.
uint16_t ResultFromDos(uint16_t dosError);
// Records a file operation's code and applies the I/O check to it.
void SetResult(machine::Machine& pc, uint16_t code);
// True while a code is waiting: the operation at hand must do nothing.
bool Blocked(machine::Machine& pc);

// What the report says of a code ("heap overflow", "drive not ready", ...).
std::string RunErrorName(uint16_t code);
// The program's own report of a run-time error; it may end the program itself. When it returns,
// the library's report follows.
void OnRunError(machine::Machine& pc, std::function<void(machine::Machine&, uint16_t code)> report);
// Ends the program with the run-time error report ("Runtime error 203 (heap overflow).") on
// standard output and the code as exit code.
[[noreturn]] void RunError(machine::Machine& pc, uint16_t code);
// Ends the program with an exit code (DOS 4Ch), handing back the vectors the library took over.
[[noreturn]] void Halt(machine::Machine& pc, uint8_t code);

}  // namespace rt
