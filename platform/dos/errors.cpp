// platform/dos/errors.cpp: DOS error codes in words.
#include "platform/dos/errors.h"

namespace dos {

std::string DosErrorText(DosError e) {
    switch (e) {
    case kErrFileNotFound: return "file not found";
    case kErrPathNotFound: return "path not found";
    case kErrNoMemory: return "not enough memory";
    case kErrBadFormat: return "not a program of this issue";
    case kErrAccessDenied: return "access denied";
    default: return "DOS error " + std::to_string(unsigned(e));
    }
}

}  // namespace dos
