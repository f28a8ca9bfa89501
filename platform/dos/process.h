// platform/dos/process.h: processes: the root process, EXEC (load and run), exit, keep-resident,
// the environment, the current PSP and the DTA.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/dos/arena.h"
#include "platform/dos/errors.h"
#include "platform/dos/files.h"
#include "platform/dos/storage.h"
#include "platform/machine/machine.h"

namespace dos {

struct ExecResult {
    DosError error = kErrNone;
    uint8_t exitCode = 0;
    uint8_t exitType = 0;   // 0 normal, 2 aborted from a critical error, 3 stayed resident
};

// DOS 00h, 4Ch, 31h and int 20h, 27h: unwinds the program's host stack back to its EXEC.
[[noreturn]] void Terminate(uint8_t code, machine::ExitKind kind, uint16_t keepParas);

class Processes {
public:
    Processes(machine::Machine& pc, Arena& arena, Files& files, Storage& storage)
        : pc_(pc), arena_(arena), files_(files), storage_(storage) {}

    // The first process, which every other descends from: its environment (COMSPEC, PATH,
    // PROMPT), its handles on the standard devices, its DTA.
    void SetUpRoot(const std::string& comspec);
    // EXEC 4B00h from the current process: the program at the DOS path runs with the parent's
    // environment, the tail (without its length byte) and the two FCBs, and its exit is returned.
    ExecResult Exec(const std::string& dosPath, uint16_t envSeg, const std::vector<uint8_t>& tail,
                    machine::FarPtr fcb1 = {}, machine::FarPtr fcb2 = {});

    uint16_t Current() const { return current_; }
    void SetCurrent(uint16_t psp) { current_ = psp; }
    machine::FarPtr Dta() const { return dta_; }
    void SetDta(machine::FarPtr dta) { dta_ = dta; }
    // 4Dh: the last child's exit code and type; asking clears it.
    uint16_t TakeReturnCode();

private:
    // The registered program an executable's header names, and the name as the header gives it.
    DosError ReadProgram(const std::string& dosPath, Resolved& file, std::string& name,
                         const machine::ProgramInfo*& info);
    uint16_t BuildEnvironment(uint16_t source, const std::string& programPath, uint16_t owner);
    void BuildPsp(uint16_t psp, uint16_t size, uint16_t parent, uint16_t env, const std::vector<uint8_t>& tail,
                  machine::FarPtr fcb1, machine::FarPtr fcb2);
    ExecResult Run(const machine::ProgramInfo& info, uint16_t psp);

    machine::Machine& pc_;
    Arena& arena_;
    Files& files_;
    Storage& storage_;
    uint16_t current_ = 0;
    machine::FarPtr dta_{};
    uint16_t lastReturn_ = 0;
};

}  // namespace dos
