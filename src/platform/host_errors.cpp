/*
 * Turns the errno of a failed open, read or write into the program's failure codes, which the
 * readers and writers pass to fail(). The two open functions share one table and differ in what it
 * leaves over.
 */
#include "platform/host_errors.h"

#include <cerrno>

#include "platform/failure.h"

namespace morvantic {

namespace {
// `otherwise` is the answer for an errno not listed here, so ENOENT becomes FileNotFound when
// opening for reading.
std::int16_t commonOpenFailureCode(int error, std::int16_t otherwise) {
  switch (error) {
    case ENOTDIR: return FailureCode::PathNotFound;
    case EACCES:
    case EPERM:
    case EISDIR: return FailureCode::PathFileAccessError;
    case EROFS:
    case ETXTBSY:
    case EBUSY: return FailureCode::PermissionDenied;
    case EMFILE:
    case ENFILE: return FailureCode::TooManyFiles;
    case ENAMETOOLONG: return FailureCode::BadFileName;
    default: return otherwise;
  }
}
}  // namespace

std::int16_t openForReadingFailureCode(int error) {
  return commonOpenFailureCode(error, FailureCode::FileNotFound);
}

std::int16_t openForWritingFailureCode(int error) {
  switch (error) {
    // ENOENT has to be caught before the shared table, which has no case for it and would return
    // TooManyFiles.
    case ENOENT: return FailureCode::PathNotFound;
    case ENOSPC:
    case EDQUOT: return FailureCode::TooManyFiles;
    default: return commonOpenFailureCode(error, FailureCode::TooManyFiles);
  }
}

std::int16_t readFailureCode(int error) {
  switch (error) {
    case EIO: return FailureCode::DiskMediaError;
    case EISDIR: return FailureCode::PathFileAccessError;
    default: return FailureCode::DeviceIoError;
  }
}

std::int16_t writeFailureCode(int error) {
  switch (error) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return FailureCode::DiskFull;
    case EROFS: return FailureCode::PermissionDenied;
    case EPIPE: return FailureCode::DeviceFault;
    case EIO: return FailureCode::DiskMediaError;
    default: return FailureCode::DeviceIoError;
  }
}

}  // namespace morvantic
