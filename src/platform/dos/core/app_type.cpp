// SPDX-License-Identifier: GPL-3.0-or-later
// platform/dos/core/app_type.cpp: DosQueryAppType, whether a file is a host program: executable
// by the user and beginning as an ELF file or a "#!" script does. The mode bits alone do not
// tell (files on FAT and NTFS mounts are all executable).
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/dos/core/open_named.h"
#include "platform/dos/core/thread_control.h"
#include "platform/dos/dos.h"

APIRET DosQueryAppType(PCSZ pszName, PULONG pFlags) {
  dos::CheckAlive();
  if (pszName == nullptr || pFlags == nullptr) return ERROR_INVALID_PARAMETER;
  *pFlags = FAPPTYP_NOTSPEC;
  // A link is followed as running it would be.
  auto file = dos::OpenNamedFile(pszName);
  if (!file.ok()) return file.error();
  if (!S_ISREG(file->st.st_mode) || ::access(file->hostPath.c_str(), X_OK) != 0) {
    return ERROR_BAD_EXE_FORMAT;
  }
  char start[4] = {};
  ssize_t got = 0;
  do {
    got = ::read(file->fd.get(), start, sizeof start);
  } while (got < 0 && errno == EINTR);
  const bool elf = got == 4 && std::memcmp(start,
                                           "\x7f"
                                           "ELF",
                                           4) == 0;
  const bool script = got >= 2 && start[0] == '#' && start[1] == '!';
  if (!elf && !script) return ERROR_BAD_EXE_FORMAT;
  *pFlags = FAPPTYP_EXECUTABLE;
  return NO_ERROR;
}
