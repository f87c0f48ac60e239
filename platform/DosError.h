// The one error type of the suite: a failure of a file routine, carrying the
// text that DOS programs of the time showed for it.
#pragma once

#include <stdexcept>
#include <string>

namespace vorn::platform {

enum class DosErrorCode {
    FileNotFound,
    PathNotFound,
    BadFileName,
    PathFileAccessError,
    DiskFull,
    PermissionDenied,
    DiskNotReady,
    DeviceIoError,
    FileAlreadyOpen,
    InputPastEndOfFile,
};

// "File not found", "Disk full" ... exactly as the user sees them.
const char* DosErrorText(DosErrorCode code);

class DosError : public std::runtime_error {
public:
    explicit DosError(DosErrorCode code);
    DosErrorCode Code() const { return code; }

private:
    DosErrorCode code;
};

// The DOS error that matches a system error number from a file operation.
DosErrorCode DosErrorCodeFromErrno(int error);
[[noreturn]] void ThrowDosErrorFromErrno(int error);

}  // namespace vorn::platform
