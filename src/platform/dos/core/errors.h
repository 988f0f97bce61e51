// SPDX-License-Identifier: GPL-3.0-or-later
// platform/dos/core/errors.h: host error numbers turned into the platform's return codes,
// for the base services and the session manager alike. The table is kErrnoCodes in
// errors.cpp:
//
//   host error                               return code
//   0                                        0  NO_ERROR
//   ENOENT                                   2  ERROR_FILE_NOT_FOUND (3 when the folder is
//                                               missing too, given the path)
//   ENOTDIR, ELOOP                           3  ERROR_PATH_NOT_FOUND
//   EMFILE, ENFILE                           4  ERROR_TOO_MANY_OPEN_FILES
//   EACCES, EPERM, EISDIR, EBUSY, ETXTBSY,   5  ERROR_ACCESS_DENIED
//   EEXIST and every error not listed here
//   EBADF                                    6  ERROR_INVALID_HANDLE
//   ENOMEM, EAGAIN                           8  ERROR_NOT_ENOUGH_MEMORY
//   ENOEXEC                                 11  ERROR_BAD_FORMAT
//   EXDEV                                   17  ERROR_NOT_SAME_DEVICE
//   EROFS                                   19  ERROR_WRITE_PROTECT
//   ENODEV, ENXIO, ENOMEDIUM                21  ERROR_NOT_READY
//   EIO while writing                       29  ERROR_WRITE_FAULT
//   EIO while reading                       30  ERROR_READ_FAULT
//   EIO elsewhere (opening, listing)        21  ERROR_NOT_READY
//   ENOTSUP                                 50  ERROR_NOT_SUPPORTED
//   EINVAL                                  87  ERROR_INVALID_PARAMETER
//   EPIPE; ENXIO while writing              109  ERROR_BROKEN_PIPE (a pipe nobody reads)
//   ENOSPC, EDQUOT                         112  ERROR_DISK_FULL
//   ENOTEMPTY                              145  ERROR_DIR_NOT_EMPTY
//   ENAMETOOLONG                           206  ERROR_FILENAME_EXCED_RANGE
#pragma once

#include <string>

#include "platform/types.h"

namespace dos {

// The nearest return code for an errno value.
APIRET ApiretFromErrno(int error);

// The same, for a failure on the given host path: a missing entry is "file not found"
// when its folder exists and "path not found" when it does not.
APIRET ApiretFromErrno(int error, const std::string& hostPath);

// The same, for a failure while reading or writing a file's data (or opening a stream
// for it): an I/O error is a read fault or a write fault.
enum class DataIo { kRead, kWrite };
APIRET ApiretFromDataErrno(int error, DataIo io);

}  // namespace dos
