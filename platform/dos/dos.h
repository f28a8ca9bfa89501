// platform/dos/dos.h: the DOS of the virtual PC: int 21h and its companions (20h, 27h, 28h, 2Fh).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/dos/errors.h"
#include "platform/dos/filesystem.h"
#include "platform/machine/machine.h"

namespace dos {

// The registered programs: what an executable's header may name.
class ProgramTable {
public:
    void Add(const machine::ProgramInfo& info) { programs_.push_back(info); }
    const machine::ProgramInfo* Find(const std::string& name) const;
    const std::vector<machine::ProgramInfo>& All() const { return programs_; }

private:
    std::vector<machine::ProgramInfo> programs_;
};

constexpr uint16_t kDosDataSeg = 0x0080;     // the kernel's own data: InDOS and the error mode
constexpr uint16_t kInDosOff = 0x0011;       // the critical-error flag is the byte before it
constexpr uint16_t kFirstMcb = 0x0B00;       // where the memory arena begins
constexpr uint16_t kArenaEnd = 0xA000;

// The offsets of a PSP.
constexpr uint16_t kPspTopSeg = 0x02, kPspTerminate = 0x0A, kPspBreak = 0x0E, kPspCritical = 0x12,
                   kPspParent = 0x16, kPspHandles = 0x18, kPspEnvironment = 0x2C, kPspHandleCount = 0x32,
                   kPspHandlePtr = 0x34, kPspTail = 0x80;
constexpr int kHandleCount = 20;

struct ExecResult {
    DosError error = kErrNone;
    uint8_t exitCode = 0;
    uint8_t exitType = 0;   // 0 normal, 3 stayed resident
};

class Dos {
public:
    Dos(machine::Machine& pc, const ProgramTable& programs);
    // Hooks the DOS vectors, lays out the arena and the root process with its environment.
    void Install(const std::string& comspec = "C:\\COMMAND.COM");

    FileSystem fs;

    // Runs a program as EXEC 4B00h does from the current process; tail without its length byte.
    ExecResult Exec(const std::string& dosPath, const std::string& tail);
    uint16_t CurrentPsp() const { return currentPsp_; }
    uint16_t RootPsp() const { return rootPsp_; }
    machine::FarPtr Dta() const { return dta_; }

    // Arena services (48h/49h/4Ah).
    DosError Allocate(uint16_t paras, uint16_t& seg, uint16_t& largest);
    DosError Free(uint16_t seg);
    DosError Resize(uint16_t seg, uint16_t paras, uint16_t& largest);
    uint16_t LargestFree();

    // Date kept by DOS; the time comes from the BIOS tick count.
    void SetDate(uint16_t year, uint8_t month, uint8_t day);

    // Everything written to standard output while it is the console, in code page 437.
    std::string stdoutCapture;
    std::function<void(uint8_t)> onConsoleOut;

    uint8_t InDos() { return pc_.mem.Byte(kDosDataSeg, kInDosOff); }

private:
    void Int21(machine::Regs& r);
    void Dispatch(machine::Regs& r);
    bool ConsoleService(machine::Regs& r);
    bool FileService(machine::Regs& r);
    bool ProcessService(machine::Regs& r);
    bool MemoryService(machine::Regs& r);
    bool MiscService(machine::Regs& r);
    bool IoctlService(machine::Regs& r);
    void InstallVectors();
    void Fail(machine::Regs& r, DosError e);
    void Ok(machine::Regs& r) { r.SetCarry(false); }

    // console
    void ConsoleOut(uint8_t c);
    bool ConsoleKeyReady();
    uint8_t ConsoleIn(bool echo);
    std::string ReadLine(uint8_t max, bool echoCr);

    // handles
    std::shared_ptr<OpenFile> HandleFile(uint16_t handle);
    int NewHandle(std::shared_ptr<OpenFile> f);
    void CloseHandle(uint16_t handle);
    void CloseAllHandles(uint16_t psp);
    DosError OpenFileAt(const std::string& path, uint8_t mode, bool create, bool mustBeNew, uint16_t& handle);
    DosError ReadHandle(uint16_t handle, machine::FarPtr buf, uint16_t count, uint16_t& done);
    DosError WriteHandle(uint16_t handle, machine::FarPtr buf, uint16_t count, uint16_t& done);
    DosError FindNext(machine::FarPtr dta);

    // processes
    ExecResult Load(const std::string& dosPath, uint16_t envSeg, const std::vector<uint8_t>& tail,
                    machine::FarPtr fcb1, machine::FarPtr fcb2);
    uint16_t BuildEnvironment(uint16_t source, const std::string& programPath, uint16_t owner);
    void FreeOwnedBy(uint16_t psp);
    void SetOwner(uint16_t seg, uint16_t owner, const std::string& name);
    [[noreturn]] void Terminate(uint8_t code, machine::ExitKind kind, uint16_t keepParas);

    machine::Machine& pc_;
    const ProgramTable& programs_;
    uint16_t currentPsp_ = 0;
    uint16_t rootPsp_ = 0;
    machine::FarPtr dta_{};
    uint16_t lastReturn_ = 0;
    uint16_t extendedError_ = 0;
    uint8_t pendingScan_ = 0;   // the second byte of an extended key for 01h/07h/08h
    bool breakCheck_ = false;
    uint16_t year_ = 1993;
    uint8_t month_ = 5, day_ = 7;
    std::vector<std::filesystem::path> searchDirs_;   // directories that find-first states refer to
};

}  // namespace dos
