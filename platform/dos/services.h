// platform/dos/services.h: the int 21h services, one handler for each function number in AH.
#pragma once

#include <array>

#include "platform/dos/errors.h"
#include "platform/machine/regs.h"

namespace dos {

class Dos;

// A function of int 21h, called with the registers as the program left them.
using Service = void (*)(Dos& dos, machine::Regs& r);
// Indexed by AH; an empty entry is a function this DOS does not have.
using ServiceTable = std::array<Service, 256>;

// Carry and AX as a call that ended with e returns them; 59h remembers e.
void Finish(Dos& dos, machine::Regs& r, DosError e);

// Each part of DOS enters its own functions in the table.
void AddConsoleServices(ServiceTable& table);
void AddClockServices(ServiceTable& table);
void AddMemoryServices(ServiceTable& table);
void AddFileServices(ServiceTable& table);
void AddDeviceServices(ServiceTable& table);
void AddDirectoryServices(ServiceTable& table);
void AddSearchServices(ServiceTable& table);
void AddProcessServices(ServiceTable& table);

}  // namespace dos
