// SPDX-License-Identifier: GPL-3.0-or-later
// platform/dos/core/read_file.cpp: DosReadRegularFile, the whole of a small regular file read
// into the caller's buffer without ever waiting on a FIFO or reading a device.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/dos/core/errors.h"
#include "platform/dos/core/open_named.h"
#include "platform/dos/core/thread_control.h"
#include "platform/dos/dos.h"

APIRET DosReadRegularFile(PCSZ pszName, PVOID pBuf, ULONG cbBuf, PULONG pcbActual) {
  dos::CheckAlive();
  if (pszName == nullptr || pBuf == nullptr || pcbActual == nullptr) {
    return ERROR_INVALID_PARAMETER;
  }
  *pcbActual = 0;
  auto file = dos::OpenNamedFile(pszName);
  if (!file.ok()) return file.error();
  const int fd = file->fd.get();
  // FIFOs, sockets, devices (/dev/zero never ends) and directories are no files to read.
  if (!S_ISREG(file->st.st_mode)) return ERROR_ACCESS_DENIED;
  if (file->st.st_size > static_cast<off_t>(cbBuf)) return ERROR_BUFFER_OVERFLOW;
  // The file may grow after fstat (or report no size, as some kernel files do): the
  // count of bytes read is what holds it to the buffer.
  char* out = static_cast<char*>(pBuf);
  ULONG total = 0;
  for (;;) {
    char probe;
    const bool full = total == cbBuf;
    const ssize_t got = full ? ::read(fd, &probe, 1) : ::read(fd, out + total, cbBuf - total);
    if (got < 0) {
      if (errno == EINTR) continue;
      return dos::ApiretFromErrno(errno, file->hostPath);
    }
    if (got == 0) break;
    if (full) return ERROR_BUFFER_OVERFLOW;
    total += static_cast<ULONG>(got);
    dos::CheckAlive();
  }
  *pcbActual = total;
  return NO_ERROR;
}
