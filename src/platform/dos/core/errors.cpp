// SPDX-License-Identifier: GPL-3.0-or-later
// platform/dos/core/errors.cpp: host error numbers turned into the platform's return codes.
#include "platform/dos/core/errors.h"

#include <sys/stat.h>

#include <cerrno>

#include "platform/dos/dos.h"

namespace dos {

APIRET ApiretFromErrno(int error) {
  switch (error) {
    case 0:
      return NO_ERROR;
    case ENOENT:
      return ERROR_FILE_NOT_FOUND;
    case ENOTDIR:
      return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EBUSY:
    case ETXTBSY:
    case EEXIST:  // as the original reports an existing name
      return ERROR_ACCESS_DENIED;
    case EROFS:
      return ERROR_WRITE_PROTECT;
    case ENOSPC:
    case EDQUOT:
      return ERROR_DISK_FULL;
    case EXDEV:
      return ERROR_NOT_SAME_DEVICE;
    case ENOTEMPTY:
      return ERROR_DIR_NOT_EMPTY;
    case EMFILE:
    case ENFILE:
      return ERROR_TOO_MANY_OPEN_FILES;
    case ENOMEM:
      return ERROR_NOT_ENOUGH_MEMORY;
    case ENAMETOOLONG:
      return ERROR_FILENAME_EXCED_RANGE;
    case EBADF:
      return ERROR_INVALID_HANDLE;
    case EINVAL:
      return ERROR_INVALID_PARAMETER;
    case EPIPE:
      return ERROR_BROKEN_PIPE;
    case ENOTSUP:
      return ERROR_NOT_SUPPORTED;
    case ELOOP:
      return ERROR_PATH_NOT_FOUND;
    case ENODEV:
    case ENXIO:
    case ENOMEDIUM:
    case EIO:
      return ERROR_NOT_READY;
    default:
      return ERROR_ACCESS_DENIED;
  }
}

APIRET ApiretFromErrno(int error, const std::string& hostPath) {
  if (error == ENOENT) {
    auto slash = hostPath.find_last_of('/');
    std::string parent = slash == std::string::npos ? "." : hostPath.substr(0, slash);
    if (parent.empty()) parent = "/";
    struct stat st {};
    if (stat(parent.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return ERROR_PATH_NOT_FOUND;
    return ERROR_FILE_NOT_FOUND;
  }
  return ApiretFromErrno(error);
}

APIRET ApiretFromDataErrno(int error, DataIo io) {
  if (error == EIO) return io == DataIo::kRead ? ERROR_READ_FAULT : ERROR_WRITE_FAULT;
  return ApiretFromErrno(error);
}

}  // namespace dos
