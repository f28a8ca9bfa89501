// platform/dos/errors.cpp: the class, action and locus that 59h gives each DOS error.
#include "platform/dos/errors.h"

namespace dos {

namespace {
// The error class, the suggested action and the locus of 59h.
constexpr uint8_t kClassOutOfResource = 0x01, kClassTemporary = 0x02, kClassAuthorization = 0x03,
                  kClassInternal = 0x04, kClassHardware = 0x05,
                  kClassApplication = 0x07, kClassNotFound = 0x08, kClassBadFormat = 0x09, kClassLocked = 0x0A,
                  kClassMedia = 0x0B, kClassExists = 0x0C, kClassUnknown = 0x0D;
constexpr uint8_t kActionRetry = 0x01, kActionDelayRetry = 0x02, kActionUser = 0x03, kActionAbort = 0x04,
                  kActionIntervene = 0x07;
constexpr uint8_t kLocusUnknown = 0x01, kLocusBlock = 0x02, kLocusSerial = 0x04, kLocusMemory = 0x05;
}  // namespace

ErrorInfo DescribeError(uint16_t code) {
    static constexpr ErrorInfo kErrors[] = {
        {kErrInvalidFunction, kClassApplication, kActionAbort, kLocusUnknown},
        {kErrFileNotFound, kClassNotFound, kActionUser, kLocusBlock},
        {kErrPathNotFound, kClassNotFound, kActionUser, kLocusBlock},
        {kErrTooManyOpenFiles, kClassOutOfResource, kActionAbort, kLocusUnknown},
        {kErrAccessDenied, kClassAuthorization, kActionUser, kLocusUnknown},
        {kErrInvalidHandle, kClassApplication, kActionAbort, kLocusUnknown},
        {kErrArenaTrashed, kClassApplication, kActionAbort, kLocusMemory},
        {kErrNoMemory, kClassOutOfResource, kActionAbort, kLocusMemory},
        {kErrInvalidBlock, kClassApplication, kActionAbort, kLocusMemory},
        {kErrBadEnvironment, kClassApplication, kActionAbort, kLocusMemory},
        {kErrBadFormat, kClassBadFormat, kActionAbort, kLocusMemory},
        {kErrInvalidAccess, kClassApplication, kActionAbort, kLocusUnknown},
        {kErrInvalidData, kClassBadFormat, kActionAbort, kLocusUnknown},
        {kErrInvalidDrive, kClassNotFound, kActionUser, kLocusBlock},
        {kErrCurrentDirectory, kClassAuthorization, kActionUser, kLocusBlock},
        {kErrNotSameDevice, kClassUnknown, kActionUser, kLocusBlock},
        {kErrNoMoreFiles, kClassNotFound, kActionUser, kLocusBlock},
        {kErrWriteProtect, kClassMedia, kActionIntervene, kLocusBlock},
        {kErrUnknownUnit, kClassInternal, kActionAbort, kLocusUnknown},
        {kErrNotReady, kClassHardware, kActionIntervene, kLocusBlock},
        {kErrUnknownCommand, kClassInternal, kActionAbort, kLocusUnknown},
        {kErrCrc, kClassMedia, kActionAbort, kLocusBlock},
        {kErrBadRequest, kClassInternal, kActionAbort, kLocusUnknown},
        {kErrSeek, kClassHardware, kActionRetry, kLocusBlock},
        {kErrUnknownMedia, kClassMedia, kActionIntervene, kLocusBlock},
        {kErrSectorNotFound, kClassMedia, kActionAbort, kLocusBlock},
        {kErrOutOfPaper, kClassTemporary, kActionIntervene, kLocusSerial},
        {kErrWriteFault, kClassHardware, kActionRetry, kLocusUnknown},
        {kErrReadFault, kClassHardware, kActionRetry, kLocusUnknown},
        {kErrGeneralFailure, kClassUnknown, kActionAbort, kLocusUnknown},
        {kErrSharingViolation, kClassLocked, kActionDelayRetry, kLocusBlock},
        {kErrInvalidDiskChange, kClassMedia, kActionIntervene, kLocusBlock},
        {kErrFileExists, kClassExists, kActionUser, kLocusBlock},
    };
    if (code == kErrNone) return ErrorInfo{};
    for (const ErrorInfo& e : kErrors) {
        if (e.code == code) return e;
    }
    return ErrorInfo{code, kClassUnknown, kActionAbort, kLocusUnknown};
}

}  // namespace dos
