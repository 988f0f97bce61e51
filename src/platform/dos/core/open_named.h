// SPDX-License-Identifier: GPL-3.0-or-later
// platform/dos/core/open_named.h: a file a program names, opened for reading the safe way
// for a file that may be anything: never waiting on a FIFO nor taking a terminal.
#pragma once

#include <sys/stat.h>

#include <string>

#include "platform/dos/core/result.h"
#include "platform/dos/core/unique_fd.h"
#include "platform/types.h"

namespace dos {

struct NamedFile {
  std::string hostPath;
  UniqueFd fd;
  struct stat st {};  // of the open file, so that what was checked is what is read
};

// Opens a file named in program form (or by a host path beginning with '/') read-only
// with O_NONBLOCK and O_NOCTTY, a link followed, and reads its status. Fails with the
// return code of the resolution, the open or the fstat.
Result<NamedFile> OpenNamedFile(PCSZ name);

}  // namespace dos
