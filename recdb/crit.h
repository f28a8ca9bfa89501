// recdb/crit.h: the database's own DOS critical-error handler, the check every file step makes
// after it, the error screens, the message box, the beep and the whole-screen save.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/machine/machine.h"

namespace recdb {

// Written by the handler inside DOS, read and cleared by the program between DOS calls.
struct DbCritState {
    uint16_t code = 0;            // 0 nothing pending, else the low byte of DI at int 24h + 1
    uint16_t extendedError = 0;   // DOS 59h's AX at that error
    machine::FarPtr previous;     // the vector the handler replaced
};

// Critical-error codes as the handler records them.
constexpr uint16_t kCritWriteProtect = 1, kCritUnknownUnit = 2, kCritNotReady = 3, kCritUnknownCommand = 4,
                   kCritCrc = 5, kCritBadLength = 6, kCritSeek = 7, kCritUnknownMedia = 8,
                   kCritSectorNotFound = 9, kCritOutOfPaper = 10, kCritWriteFault = 11, kCritReadFault = 12,
                   kCritGeneralFailure = 13;

void DbCritHandler(machine::Machine& pc, machine::Regs& r);
void DbCritInstall(machine::Machine& pc);
uint16_t DbCritTakeCode(machine::Machine& pc);
uint16_t DbCritTakeExtError(machine::Machine& pc);
// The check: a pending critical error's screen; true when one was pending (the step failed).
bool DbCritCheck(machine::Machine& pc);
// Drops a code that a step on a failure path left (its failure is reported already).
void DbCritDrop(machine::Machine& pc);

// The error screens: for a critical-error code, for a library error number, for a full disk.
void DbCritShowScreen(machine::Machine& pc, uint16_t code);
void DbErrShowErrno(machine::Machine& pc, uint16_t errNo);
void DbShowDiskFull(machine::Machine& pc);
// After a failed open: the check, else the line "Couldn't open ..." in the output window.
void RecReportOpenFailure(machine::Machine& pc, std::string_view path);

// The message box with three centred texts and "Press a Key"; the key that closed it is returned.
uint16_t DbMsgBox(machine::Machine& pc, std::string_view first, std::string_view second, std::string_view third);
void DbBeep(machine::Machine& pc);
// The whole screen into a heap block and back; nested saves come back in the reverse order.
void DbSaveScreen(machine::Machine& pc);
void DbRestoreScreen(machine::Machine& pc);

}  // namespace recdb
