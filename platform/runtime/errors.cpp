// platform/runtime/errors.cpp: result codes, the I/O check, run-time errors and the program's end.
#include "platform/runtime/errors.h"

#include <span>

#include "platform/runtime/startup.h"
#include "platform/runtime/state.h"

namespace rt {

namespace {

// Keeps the result code that I/O calls leave behind and ends the program on a run-time error.
// SetResult stores a code, Blocked tells later calls to stand still while one is pending, and
// IoResult hands it over and clears it. With the I/O check on, a nonzero code goes to RunError
// instead, which runs the installed report, writes the message and leaves through Halt. Halt ends
// in a throw, so neither of the two returns to its caller.
struct ErrorName {
    uint16_t code;
    const char* name;
};

constexpr ErrorName kNames[] = {
    {1, "invalid function number"},   {2, "file not found"},
    {3, "path not found"},            {4, "too many open files"},
    {5, "file access denied"},        {6, "invalid file handle"},
    {8, "not enough memory"},         {12, "invalid file access code"},
    {15, "invalid drive number"},     {16, "cannot remove current directory"},
    {17, "cannot rename across drives"}, {18, "no more files"},
    {100, "disk read error"},         {101, "disk write error"},
    {102, "file not assigned"},       {103, "file not open"},
    {104, "file not open for input"}, {105, "file not open for output"},
    {106, "invalid numeric format"},  {150, "disk is write-protected"},
    {151, "unknown unit"},            {152, "drive not ready"},
    {153, "unknown command"},         {154, "CRC error in data"},
    {155, "bad drive request structure length"}, {156, "disk seek error"},
    {157, "unknown media type"},      {158, "sector not found"},
    {159, "printer out of paper"},    {160, "device write fault"},
    {161, "device read fault"},       {162, "hardware failure"},
    {200, "division by zero"},        {202, "stack overflow"},
    {203, "heap overflow"},           {204, "invalid pointer operation"},
};

constexpr uint16_t kFirstCriticalError = 19, kLastCriticalError = 31, kCriticalBase = 150;

void WriteStdout(Machine& pc, std::string_view text) {
    const FarPtr buf = Scratch(pc, kDataOff);
    // Text beyond the scratch area's room is cut off.
    const size_t n = std::min<size_t>(text.size(), kDataRoom);
    pc.mem.WriteBlock(buf.Linear(), std::span(reinterpret_cast<const uint8_t*>(text.data()), n));
    Regs w;
    w.ax = 0x4000;
    // Handle 1 is standard output, so the message follows a redirection.
    w.bx = 1;
    w.cx = uint16_t(n);
    w.ds = buf.seg;
    w.dx = buf.off;
    Dos(pc, w);
}

}  // namespace

uint16_t IoResult(Machine& pc) {
    RuntimeState& s = State(pc);
    const uint16_t code = s.result;
    // Clearing on read is what lets blocked calls work again; PendingResult looks without
    // clearing.
    s.result = 0;
    return code;
}

uint16_t PendingResult(Machine& pc) { return State(pc).result; }

void SetIoCheck(Machine& pc, bool on) { State(pc).ioCheck = on; }
bool IoCheck(Machine& pc) { return State(pc).ioCheck; }

// Moves DOS's critical errors 19 to 31 onto 150 to 162: 21 becomes 150 + 21 - 19 = 152, "drive not
// ready". Other codes, such as 2, pass unchanged.
uint16_t ResultFromDos(uint16_t dosError) {
    if (dosError >= kFirstCriticalError && dosError <= kLastCriticalError) {
        return uint16_t(kCriticalBase + dosError - kFirstCriticalError);
    }
    return dosError;
}

void SetResult(Machine& pc, uint16_t code) {
    RuntimeState& s = State(pc);
    s.result = code;
    if (code != 0 && s.ioCheck) {
        // Cleared before the error is raised, or I/O calls made by the installed report would find
        // themselves blocked.
        s.result = 0;
        RunError(pc, code);
    }
}

bool Blocked(Machine& pc) { return State(pc).result != 0; }

std::string RunErrorName(uint16_t code) {
    for (const ErrorName& e : kNames) {
        if (e.code == code) return e.name;
    }
    return "unknown error";
}

void OnRunError(Machine& pc, std::function<void(Machine&, uint16_t)> report) {
    State(pc).errorReport = std::move(report);
}

void RunError(Machine& pc, uint16_t code) {
    RuntimeState& s = State(pc);
    if (s.errorReport) {
        // The report runs once: an error inside it ends the program with the library's report.
        auto report = std::move(s.errorReport);
        // A moved-from std::function has an unspecified state, so it is emptied explicitly for the
        // test above to fail next time.
        s.errorReport = nullptr;
        // A report that returns falls through to the standard message; one that throws skips it.
        report(pc, code);
    }
    WriteStdout(pc, "Runtime error " + std::to_string(code) + " (" + RunErrorName(code) + ").\r\n");
    Halt(pc, uint8_t(code));
}

void Halt(Machine& pc, uint8_t code) {
    // The vectors are put back while the program still exists, before DOS ends it.
    RestoreVectors(pc);
    // The exit code travels in AL: code 3 makes AX 4C03h.
    Dos(pc, uint16_t(0x4C00 | code));
    throw machine::ProgramExit{code};   // DOS never returns from 4Ch
}

}  // namespace rt
