// platform/dos/errors.h: DOS error codes, as AX returns them with carry set, and the codes of
// critical errors that int 24h receives in DI.
#pragma once

#include <cstdint>
#include <string>

namespace dos {

enum DosError : uint16_t {
    kErrNone = 0,
    kErrInvalidFunction = 1,
    kErrFileNotFound = 2,
    kErrPathNotFound = 3,
    kErrTooManyOpenFiles = 4,
    kErrAccessDenied = 5,
    kErrInvalidHandle = 6,
    kErrArenaTrashed = 7,
    kErrNoMemory = 8,
    kErrInvalidBlock = 9,
    kErrBadEnvironment = 10,
    kErrBadFormat = 11,
    kErrInvalidAccess = 12,
    kErrInvalidData = 13,
    kErrInvalidDrive = 15,
    kErrCurrentDirectory = 16,
    kErrNotSameDevice = 17,
    kErrNoMoreFiles = 18,
    kErrWriteProtect = 19,       // 19-31: a critical error (DI 00h-0Ch) that was failed
    kErrUnknownUnit = 20,
    kErrNotReady = 21,
    kErrUnknownCommand = 22,
    kErrCrc = 23,
    kErrBadRequest = 24,
    kErrSeek = 25,
    kErrUnknownMedia = 26,
    kErrSectorNotFound = 27,
    kErrOutOfPaper = 28,
    kErrWriteFault = 29,
    kErrReadFault = 30,
    kErrGeneralFailure = 31,
    kErrSharingViolation = 32,
    kErrInvalidDiskChange = 34,
    kErrFileExists = 80,
};

// The low byte of DI at int 24h.
constexpr uint8_t kCritWriteProtect = 0x00, kCritUnknownUnit = 0x01, kCritNotReady = 0x02,
                  kCritUnknownCommand = 0x03, kCritCrc = 0x04, kCritSeek = 0x06, kCritUnknownMedia = 0x07,
                  kCritSectorNotFound = 0x08, kCritOutOfPaper = 0x09, kCritWriteFault = 0x0A,
                  kCritReadFault = 0x0B, kCritGeneralFailure = 0x0C, kCritInvalidDiskChange = 0x0F;

// The error a failed critical error leaves: write protect (00h) is 19, and so on.
constexpr DosError CriticalToError(uint8_t code) { return DosError(kErrWriteProtect + code); }

// What 59h tells of the last error: its class, the suggested action and where it happened.
struct ErrorInfo {
    uint16_t code = 0;
    uint8_t errorClass = 0, action = 0, locus = 0;
};
ErrorInfo DescribeError(uint16_t code);

}  // namespace dos
