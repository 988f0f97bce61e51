// SPDX-License-Identifier: GPL-3.0-or-later
// platform/dos/core/misc.cpp: DosGetDateTime, DosFopen and DosQueryModuleName.
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

#include "platform/dos/core/name_table.h"
#include "platform/dos/core/resolve.h"
#include "platform/dos/core/thread_control.h"
#include "platform/dos/dos.h"
#include "platform/dos/host_paths.h"

// Three calls answered from the host: the local clock, a stdio stream opened by program name, and
// the name of the running executable. Each calls dos::CheckAlive before it looks at its arguments,
// and they share no state here. Two report failure as an APIRET code, DosFopen as a null stream
// with errno set.
APIRET DosGetDateTime(DATETIME* pdt) {
  dos::CheckAlive();
  if (pdt == nullptr) return ERROR_INVALID_PARAMETER;
  timespec now{};
  if (clock_gettime(CLOCK_REALTIME, &now) != 0) return ERROR_INVALID_FUNCTION;
  struct tm local {};
  if (localtime_r(&now.tv_sec, &local) == nullptr) return ERROR_INVALID_FUNCTION;
  pdt->hours = static_cast<UCHAR>(local.tm_hour);
  pdt->minutes = static_cast<UCHAR>(local.tm_min);
  // A leap second, tm_sec 60, is given as 59.
  pdt->seconds = static_cast<UCHAR>(local.tm_sec > 59 ? 59 : local.tm_sec);
  // Nanoseconds to hundredths, 0 to 99: 987654321 gives 98.
  pdt->hundredths = static_cast<UCHAR>(now.tv_nsec / 10000000);
  pdt->day = static_cast<UCHAR>(local.tm_mday);
  pdt->month = static_cast<UCHAR>(local.tm_mon + 1);
  pdt->year = static_cast<USHORT>(local.tm_year + 1900);
  // Minutes west of UTC, as the original counts them.
  pdt->timezone = static_cast<SHORT>(-local.tm_gmtoff / 60);
  pdt->weekday = static_cast<UCHAR>(local.tm_wday);
  return NO_ERROR;
}

FILE* DosFopen(PCSZ pszName, PCSZ pszMode) {
  dos::CheckAlive();
  if (pszName == nullptr || pszMode == nullptr) {
    errno = EINVAL;
    return nullptr;
  }
  // A name that starts with a slash is a host path: it is neither resolved nor noted as created.
  if (pszName[0] == '/') return std::fopen(pszName, pszMode);
  // Only the first letter counts: "r+" needs an existing file just as "r" does.
  bool creates = pszMode[0] == 'w' || pszMode[0] == 'a';
  auto resolved =
      dos::ResolveName(pszName, creates ? dos::Resolve::kMayBeNew : dos::Resolve::kExisting);
  if (!resolved.ok()) {
    errno = ENOENT;
    return nullptr;
  }
  FILE* file = std::fopen(resolved->hostPath.c_str(), pszMode);
  // resolved->exists dates from before the open, so a file made by it is noted, and only once the
  // open succeeded.
  if (file != nullptr && !resolved->exists) dos::NoteCreated(resolved->hostPath);
  return file;
}

APIRET DosQueryModuleName(HMODULE hmod, ULONG cbName, PCHAR pch) {
  dos::CheckAlive();
  (void)hmod;
  if (pch == nullptr) return ERROR_INVALID_PARAMETER;
  char path[PATH_MAX];
  // readlink writes no terminator; the byte held back leaves room for it.
  ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length < 0) return ERROR_INVALID_FUNCTION;
  path[length] = '\0';
  std::string name = dos::ProgramNameOf(path).value_or(path);
  // The terminator counts: a name of 11 characters needs cbName 12. When it does not fit, pch is
  // left untouched.
  if (name.size() + 1 > cbName) return ERROR_BUFFER_OVERFLOW;
  std::memcpy(pch, name.c_str(), name.size() + 1);
  return NO_ERROR;
}
