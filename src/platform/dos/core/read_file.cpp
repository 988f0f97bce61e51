// SPDX-License-Identifier: GPL-3.0-or-later
// platform/dos/core/read_file.cpp: DosReadRegularFile, the whole of a small regular file read
// into the caller's buffer without ever waiting on a FIFO or reading a device.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/dos/core/errors.h"
#include "platform/dos/core/resolve.h"
#include "platform/dos/core/thread_control.h"
#include "platform/dos/core/unique_fd.h"
#include "platform/dos/dos.h"

APIRET DosReadRegularFile(PCSZ pszName, PVOID pBuf, ULONG cbBuf, PULONG pcbActual) {
  dos::CheckAlive();
  if (pszName == nullptr || pBuf == nullptr || pcbActual == nullptr) {
    return ERROR_INVALID_PARAMETER;
  }
  *pcbActual = 0;
  std::string hostPath = pszName;
  if (pszName[0] != '/') {
    auto resolved = dos::ResolveName(pszName, dos::Resolve::kExisting);
    if (!resolved.ok()) return resolved.error();
    hostPath = resolved->hostPath;
  }
  // Without O_NONBLOCK, opening a FIFO waits for a writer that may never come; a
  // terminal given as the name must not become the controlling one either.
  dos::UniqueFd fd(::open(hostPath.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!fd.valid()) return dos::ApiretFromErrno(errno, hostPath);
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) return dos::ApiretFromErrno(errno, hostPath);
  // FIFOs, sockets, devices (/dev/zero never ends) and directories are no files to read.
  if (!S_ISREG(st.st_mode)) return ERROR_ACCESS_DENIED;
  if (st.st_size > static_cast<off_t>(cbBuf)) return ERROR_BUFFER_OVERFLOW;
  // The file may grow after fstat (or report no size, as some kernel files do): the
  // count of bytes read is what holds it to the buffer.
  char* out = static_cast<char*>(pBuf);
  ULONG total = 0;
  for (;;) {
    char probe;
    const bool full = total == cbBuf;
    const ssize_t got =
        full ? ::read(fd.get(), &probe, 1) : ::read(fd.get(), out + total, cbBuf - total);
    if (got < 0) {
      if (errno == EINTR) continue;
      return dos::ApiretFromErrno(errno, hostPath);
    }
    if (got == 0) break;
    if (full) return ERROR_BUFFER_OVERFLOW;
    total += static_cast<ULONG>(got);
    dos::CheckAlive();
  }
  *pcbActual = total;
  return NO_ERROR;
}
