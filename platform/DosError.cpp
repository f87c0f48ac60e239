// Mapping of system error numbers onto the ten DOS error texts.
#include "platform/DosError.h"

#include <cerrno>

namespace vorn::platform {

const char* DosErrorText(DosErrorCode code) {
    switch (code) {
        case DosErrorCode::FileNotFound: return "File not found";
        case DosErrorCode::PathNotFound: return "Path not found";
        case DosErrorCode::BadFileName: return "Bad file name";
        case DosErrorCode::PathFileAccessError: return "Path/File access error";
        case DosErrorCode::DiskFull: return "Disk full";
        case DosErrorCode::PermissionDenied: return "Permission denied";
        case DosErrorCode::DiskNotReady: return "Disk not ready";
        case DosErrorCode::DeviceIoError: return "Device I/O error";
        case DosErrorCode::FileAlreadyOpen: return "File already open";
        case DosErrorCode::InputPastEndOfFile: return "Input past end of file";
    }
    return "Device I/O error";
}

DosError::DosError(DosErrorCode code) : std::runtime_error(DosErrorText(code)), code(code) {}

DosErrorCode DosErrorCodeFromErrno(int error) {
    switch (error) {
        case ENOENT: return DosErrorCode::FileNotFound;
        case ENOTDIR:
        case ELOOP: return DosErrorCode::PathNotFound;
        case ENAMETOOLONG:
        case EINVAL:
        case EILSEQ: return DosErrorCode::BadFileName;
        case EISDIR:
        case EEXIST:
        case ETXTBSY:
        case EXDEV:
        case ENOTEMPTY: return DosErrorCode::PathFileAccessError;
        case ENOSPC:
        case EFBIG:
        case EDQUOT: return DosErrorCode::DiskFull;
        case EACCES:
        case EPERM:
        case EROFS: return DosErrorCode::PermissionDenied;
        case ENXIO:
        case ENODEV:
        case ENOMEDIUM:
        case ESTALE: return DosErrorCode::DiskNotReady;
        case EMFILE:
        case ENFILE:
        case EBUSY: return DosErrorCode::FileAlreadyOpen;
        default: return DosErrorCode::DeviceIoError;
    }
}

void ThrowDosErrorFromErrno(int error) { throw DosError(DosErrorCodeFromErrno(error)); }

}  // namespace vorn::platform
