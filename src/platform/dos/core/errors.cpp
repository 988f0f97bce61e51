// SPDX-License-Identifier: GPL-3.0-or-later
// platform/dos/core/errors.cpp: host error numbers turned into the platform's return codes.
#include "platform/dos/core/errors.h"

#include <sys/stat.h>

#include <cerrno>

#include "platform/dos/dos.h"

namespace dos {

namespace {

// One row per host error: its return code, and where reading or writing a file's data
// gives another, that one (0: the same).
struct ErrnoCode {
  int error;
  APIRET code;
  APIRET onRead = 0;
  APIRET onWrite = 0;
};

constexpr ErrnoCode kErrnoCodes[] = {
    {0, NO_ERROR},
    {ENOENT, ERROR_FILE_NOT_FOUND},
    {ENOTDIR, ERROR_PATH_NOT_FOUND},
    {ELOOP, ERROR_PATH_NOT_FOUND},
    {EMFILE, ERROR_TOO_MANY_OPEN_FILES},
    {ENFILE, ERROR_TOO_MANY_OPEN_FILES},
    {EACCES, ERROR_ACCESS_DENIED},
    {EPERM, ERROR_ACCESS_DENIED},
    {EISDIR, ERROR_ACCESS_DENIED},
    {EBUSY, ERROR_ACCESS_DENIED},
    {ETXTBSY, ERROR_ACCESS_DENIED},
    {EEXIST, ERROR_ACCESS_DENIED},  // as the original reports an existing name
    {EBADF, ERROR_INVALID_HANDLE},
    {ENOMEM, ERROR_NOT_ENOUGH_MEMORY},
    {EAGAIN, ERROR_NOT_ENOUGH_MEMORY},  // no process can be made now
    {ENOEXEC, ERROR_BAD_FORMAT},
    {EXDEV, ERROR_NOT_SAME_DEVICE},
    {EROFS, ERROR_WRITE_PROTECT},
    {ENODEV, ERROR_NOT_READY},
    {ENXIO, ERROR_NOT_READY, 0, ERROR_BROKEN_PIPE},  // a FIFO with nobody reading it
    {ENOMEDIUM, ERROR_NOT_READY},
    {EIO, ERROR_NOT_READY, ERROR_READ_FAULT, ERROR_WRITE_FAULT},
    {ENOTSUP, ERROR_NOT_SUPPORTED},
    {EINVAL, ERROR_INVALID_PARAMETER},
    {EPIPE, ERROR_BROKEN_PIPE},
    {ENOSPC, ERROR_DISK_FULL},
    {EDQUOT, ERROR_DISK_FULL},
    {ENOTEMPTY, ERROR_DIR_NOT_EMPTY},
    {ENAMETOOLONG, ERROR_FILENAME_EXCED_RANGE},
};

const ErrnoCode* RowOf(int error) {
  for (const ErrnoCode& row : kErrnoCodes) {
    if (row.error == error) return &row;
  }
  return nullptr;
}

}  // namespace

APIRET ApiretFromErrno(int error) {
  const ErrnoCode* row = RowOf(error);
  return row != nullptr ? row->code : ERROR_ACCESS_DENIED;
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
  const ErrnoCode* row = RowOf(error);
  if (row == nullptr) return ERROR_ACCESS_DENIED;
  const APIRET special = io == DataIo::kRead ? row->onRead : row->onWrite;
  return special != 0 ? special : row->code;
}

}  // namespace dos
