// platform/dos/dos.h: the DOS of the virtual PC: int 21h and its companions (20h, 27h, 28h, 2Fh),
// assembled from its parts.
#pragma once

#include <cstdint>
#include <string>

#include "platform/dos/arena.h"
#include "platform/dos/clock.h"
#include "platform/dos/console.h"
#include "platform/dos/devices.h"
#include "platform/dos/errors.h"
#include "platform/dos/files.h"
#include "platform/dos/filesystem.h"
#include "platform/dos/process.h"
#include "platform/dos/search.h"
#include "platform/dos/services.h"
#include "platform/dos/storage.h"
#include "platform/machine/machine.h"

namespace dos {

class Dos {
public:
    // The programs EXEC may load are the machine's registered ones.
    explicit Dos(machine::Machine& pc);
    Dos(const Dos&) = delete;
    Dos& operator=(const Dos&) = delete;

    // Hooks the DOS vectors, lays out the arena and the root process with its environment.
    void Install(const std::string& comspec = "C:\\COMMAND.COM");
    // Runs a program as EXEC 4B00h does from the current process; tail without its length byte.
    ExecResult Exec(const std::string& dosPath, const std::string& tail);
    // One function of int 21h through the table, inside a call that already counts as in DOS.
    void Call(machine::Regs& r);

    machine::Machine& pc;
    FileSystem fs;
    ErrorInfo lastError;
    Console console;
    Clock clock;
    Arena arena;
    Storage storage;
    Devices devices;
    Files files;
    Searches searches;
    Processes processes;
    bool breakCheck = false;

private:
    void Int21(machine::Regs& r);
    void InstallVectors();

    ServiceTable services_{};
};

}  // namespace dos
