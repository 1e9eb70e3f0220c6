#include "platform/files/host_errors.h"

#include <cerrno>

#include "platform/core/failure.h"

namespace morvantic {

namespace {

// The drive's own answers, the same whatever the operation; `otherwise` for the rest.
std::int16_t driveFailureCode(int error, std::int16_t otherwise) {
  switch (error) {
    case ENOMEDIUM:
      return FailureCode::DiskNotReady;
    case EIO:
      return FailureCode::DiskMediaError;
    default:
      return otherwise;
  }
}

// The answers that mean the same whichever way a file is opened; `otherwise` for the rest.
std::int16_t openFailureCode(int error, std::int16_t otherwise) {
  switch (error) {
    case ENOTDIR:
      return FailureCode::PathNotFound;
    case EACCES:
    case EPERM:
    case EISDIR:
      return FailureCode::PathFileAccessError;
    case EROFS:
    case ETXTBSY:
    case EBUSY:
    case EWOULDBLOCK:
      return FailureCode::PermissionDenied;  // a lease or a lock refuses access
    case EMFILE:
    case ENFILE:
      return FailureCode::TooManyFiles;
    default:
      return driveFailureCode(error, otherwise);
  }
}

}  // namespace

std::int16_t folderFailureCode(int error) {
  switch (error) {
    case EACCES:
    case EPERM:
      return FailureCode::PathFileAccessError;
    case EMFILE:
    case ENFILE:
      return FailureCode::TooManyFiles;
    default:
      return driveFailureCode(error, FailureCode::PathNotFound);
  }
}

std::int16_t openForReadingFailureCode(int error) {
  return openFailureCode(error, FailureCode::FileNotFound);
}

std::int16_t openForWritingFailureCode(int error) {
  switch (error) {
    case ENOENT:
      return FailureCode::PathNotFound;  // the folder went away under the name
    default:
      return openFailureCode(error, FailureCode::TooManyFiles);  // ENOSPC: a full folder
  }
}

std::int16_t readFailureCode(int error) {
  switch (error) {
    case EISDIR:
      return FailureCode::PathFileAccessError;
    default:
      return driveFailureCode(error, FailureCode::DeviceIoError);
  }
}

std::int16_t writeFailureCode(int error) {
  switch (error) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return FailureCode::DiskFull;
    case EROFS:
    case EPERM:
    case EACCES:
      return FailureCode::PermissionDenied;  // write-protected
    default:
      return driveFailureCode(error, FailureCode::DeviceIoError);
  }
}

}  // namespace morvantic
