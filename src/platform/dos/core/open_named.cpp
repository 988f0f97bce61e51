// SPDX-License-Identifier: GPL-3.0-or-later
// platform/dos/core/open_named.cpp: a file a program names, opened for reading the safe way.
#include "platform/dos/core/open_named.h"

#include <fcntl.h>

#include <cerrno>
#include <utility>

#include "platform/dos/core/errors.h"
#include "platform/dos/core/resolve.h"

namespace dos {

Result<NamedFile> OpenNamedFile(PCSZ name) {
  NamedFile file;
  file.hostPath = name;
  if (name[0] != '/') {
    auto resolved = ResolveName(name, Resolve::kExisting);
    if (!resolved.ok()) return Fail{resolved.error()};
    file.hostPath = resolved->hostPath;
  }
  // Without O_NONBLOCK, opening a FIFO waits for a writer that may never come; a
  // terminal given as the name must not become the controlling one either.
  file.fd =
      UniqueFd(::open(file.hostPath.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!file.fd.valid()) return Fail{ApiretFromErrno(errno, file.hostPath)};
  if (::fstat(file.fd.get(), &file.st) != 0) return Fail{ApiretFromErrno(errno, file.hostPath)};
  return file;
}

}  // namespace dos
