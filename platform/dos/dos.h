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

constexpr uint16_t kDosDataSeg = 0x0080;     // the kernel's own data: InDOS and the error mode
constexpr uint16_t kInDosOff = 0x0011;       // the critical-error flag is the byte before it
constexpr uint16_t kErrorModeOff = 0x0010;
constexpr uint16_t kDeviceChainOff = 0x0100; // the device headers: NUL first, then the others
constexpr uint16_t kSectorBufferOff = 0x0200;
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
    uint8_t exitType = 0;   // 0 normal, 2 aborted from a critical error, 3 stayed resident
};

// The part of a disk an access touches, as int 24h reports it in AH bits 1-2.
enum class DiskArea : uint8_t { Dos = 0, Fat = 1, Directory = 2, Data = 3 };
// The answers of an int 24h handler, in AL.
enum class CriticalAnswer : uint8_t { Ignore = 0, Retry = 1, Abort = 2, Fail = 3 };
// How a disk access went: done, passed over at the handler's word, or failed with an error.
enum class AccessResult : uint8_t { Done, Ignored, Failed };

// What 59h tells of the last error.
struct ErrorInfo {
    uint16_t code = 0;
    uint8_t errorClass = 0, action = 0, locus = 0;
};
ErrorInfo DescribeError(uint16_t code);

class Dos {
public:
    Dos(machine::Machine& pc, const machine::ProgramTable& programs);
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
    const ErrorInfo& LastError() const { return lastError_; }
    // The DOS date and time words of the virtual clock, as files are stamped with them.
    void Now(uint16_t& date, uint16_t& time);

private:
    void Int21(machine::Regs& r);
    void Dispatch(machine::Regs& r);
    bool ConsoleService(machine::Regs& r);
    bool FileService(machine::Regs& r);
    bool ProcessService(machine::Regs& r);
    bool MemoryService(machine::Regs& r);
    bool MiscService(machine::Regs& r);
    bool IoctlService(machine::Regs& r);
    DosError HandleIoctl(machine::Regs& r);
    DosError DriveIoctl(machine::Regs& r);
    bool DirectoryService(machine::Regs& r);
    bool FindService(machine::Regs& r);
    void InstallVectors();
    void Fail(machine::Regs& r, DosError e);
    // Carry and AX as a call that ended with e returns them.
    void Finish(machine::Regs& r, DosError e) { e != kErrNone ? Fail(r, e) : Ok(r); }
    void SetError(uint16_t code) { lastError_ = DescribeError(code); }
    uint32_t ClockHundredths();
    void InstallDeviceHeaders();
    machine::FarPtr DeviceHeader(DeviceKind kind) const;

    // critical errors and disk accesses
    CriticalAnswer CriticalError(uint8_t flags, uint8_t drive, uint8_t code, machine::FarPtr header);
    AccessResult DiskAccess(int drive, bool write, DiskArea area, uint32_t bytes, DosError& error);
    AccessResult FileAccess(const OpenFile& f, bool write, uint32_t bytes, DosError& error);
    DosError DirectoryAccess(int drive, bool write);
    void AskForPhantomDisk(int drive);
    // A path resolved as DOS finds it: devices by name, anything else by reading the directory.
    DosError Lookup(const std::string& path, Resolved& out);
    void Ok(machine::Regs& r) { r.SetCarry(false); }

    // console
    void ConsoleOut(uint8_t c);
    bool ConsoleKeyReady();
    uint8_t ConsoleIn(bool echo);
    std::string ReadLine(uint8_t max, bool echoCr);

    // handles
    std::shared_ptr<OpenFile> HandleFile(uint16_t handle);
    int NewHandle(std::shared_ptr<OpenFile> f);
    DosError CloseHandle(uint16_t handle);
    void CloseAllHandles(uint16_t psp);
    DosError ReadHandle(uint16_t handle, machine::FarPtr buf, uint16_t count, uint16_t& done);
    DosError WriteHandle(uint16_t handle, machine::FarPtr buf, uint16_t count, uint16_t& done);
    DosError WriteFile(OpenFile& f, const std::vector<uint8_t>& data, uint16_t& done);
    DosError TruncateFile(OpenFile& f);
    DosError CloseFile(OpenFile& f);
    uint32_t RoomFor(int drive, uint32_t size, uint32_t from, uint32_t end);
    DosError CreateFile(const Resolved& r, uint8_t attributes, bool mustBeNew, uint8_t mode, uint16_t& handle);
    DosError OpenExisting(const Resolved& r, uint8_t mode, uint16_t& handle);
    DosError SharingAllows(const std::filesystem::path& host, uint8_t mode) const;
    DosError Seek(machine::Regs& r);
    DosError Duplicate(machine::Regs& r);
    DosError Stamp(machine::Regs& r);
    DosError FindFirst(const std::string& search, uint8_t attributes);
    DosError FindNext(machine::FarPtr dta);
    DosError MakeDir(const std::string& path);
    DosError RemoveDir(const std::string& path);
    DosError Delete(const std::string& path);
    DosError Rename(const std::string& from, const std::string& to);
    DosError Attributes(const std::string& path, bool set, uint16_t& attributes);
    DosError CreateTemporary(machine::FarPtr path, uint8_t attributes, uint16_t& handle);
    DosError FreeSpace(int drive, DiskSpace& space);
    void FreeSpaceCall(machine::Regs& r);
    DosError CurrentDirectoryCall(machine::Regs& r);

    // character devices
    DosError DeviceRead(OpenFile& f, machine::FarPtr buf, uint16_t count, uint16_t& done);
    DosError DeviceWrite(OpenFile& f, const std::vector<uint8_t>& data, uint16_t& done);
    DosError PrinterWrite(uint16_t printer, DeviceKind kind, const std::vector<uint8_t>& data, uint16_t& done);
    uint16_t DeviceInfo(const OpenFile& f) const;

    // processes
    ExecResult Load(const std::string& dosPath, uint16_t envSeg, const std::vector<uint8_t>& tail,
                    machine::FarPtr fcb1, machine::FarPtr fcb2);
    uint16_t BuildEnvironment(uint16_t source, const std::string& programPath, uint16_t owner);
    void FreeOwnedBy(uint16_t psp);
    void SetOwner(uint16_t seg, uint16_t owner, const std::string& name);
    [[noreturn]] void Terminate(uint8_t code, machine::ExitKind kind, uint16_t keepParas);

    machine::Machine& pc_;
    const machine::ProgramTable& programs_;
    uint16_t currentPsp_ = 0;
    uint16_t rootPsp_ = 0;
    machine::FarPtr dta_{};
    uint16_t lastReturn_ = 0;
    ErrorInfo lastError_;
    bool abortRequested_ = false;   // a critical error's Abort unwinds the program as exit type 2
    uint8_t pendingScan_ = 0;   // the second byte of an extended key for 01h/07h/08h
    bool breakCheck_ = false;
    uint16_t year_ = 1993;
    uint8_t month_ = 5, day_ = 7;
    // The directories that find-first states refer to, with the disk they were read from.
    struct SearchDir {
        int drive = 0;
        std::string dosPath;
        std::filesystem::path hostPath;
        std::filesystem::path mediaFolder;
        bool root = false;
    };
    std::vector<SearchDir> searchDirs_;
};

}  // namespace dos
