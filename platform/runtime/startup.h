// platform/runtime/startup.h: the program's start-up and end as the compiler's run-time linked them:
// the vectors it takes over, running another program, and staying resident.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/machine/machine.h"

namespace rt {

// The start-up code every program of the issue runs under: it takes over the divide-error vector
// (a division by zero is run-time error 200), runs main, and hands the vector back however the
// program ends, unless it stays resident.
int Startup(machine::Machine& pc, machine::ProgramMain main);

// A program's declaration with the library's start-up code.
machine::ProgramInfo Program(const char* name, machine::ProgramMain main, uint16_t imageParas = 0x1000,
                             uint16_t heapMinParas = 0, uint16_t heapMaxParas = 0xFFFF);

// A vector the start-up code took over, and what it held before.
struct TakenVector {
    uint8_t vector;
    machine::FarPtr original;
};
std::vector<TakenVector> TakenVectors(machine::Machine& pc);
// Swaps the vectors the library took over with the ones it saved: called before and after Exec,
// so the child runs with the vectors the program found.
void SwapVectors(machine::Machine& pc);
// Hands the taken vectors back (at the program's end); a second call does nothing.
void RestoreVectors(machine::Machine& pc);

// Runs a program (DOS 4B00h) with the environment of this one; the DOS error, 0 when it ran.
uint16_t Exec(machine::Machine& pc, std::string_view path, std::string_view tail);
// EXEC's parameter block at `block` as a command interpreter lays it out in its own memory: the
// environment of this program, the tail (at most 126 bytes, with its length and CR) at `tailAt`,
// and two blank FCBs in the 32 bytes at `fcbs`.
void LayOutExecBlock(machine::Machine& pc, machine::FarPtr block, machine::FarPtr tailAt, machine::FarPtr fcbs,
                     std::string_view tail);
// What a program that could not be started is told, for EXEC's DOS error: "file not found", ...
std::string ExecErrorText(uint16_t error);
// The exit code (low byte) and how the last child ended (high byte: 0 normal, 3 resident), as 4Dh.
uint16_t DosExitCode(machine::Machine& pc);
// Ends the program and keeps its first paragraphs resident (DOS 31h).
[[noreturn]] void Keep(machine::Machine& pc, uint8_t code, uint16_t paragraphs);

}  // namespace rt
