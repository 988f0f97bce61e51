// platform/dos/core/copy_steps.h: the steps of a file copy that the I/O threads run ahead of
// a walk: opening the source and writing the complete copy to an anonymous file.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <atomic>
#include <optional>
#include <string>

#include "platform/dos/core/result.h"
#include "platform/dos/core/temp_file.h"
#include "platform/dos/core/unique_fd.h"
#include "platform/dos/dos.h"

namespace dos {

// The source of a copy in a folder (folderFd, or AT_FDCWD with a full path as name):
// its status, and for a regular file the file itself, open. A plain file the folder's
// listing named (listedType) is opened at once; any other entry is looked at first, so
// that a device or a pipe is never opened for it.
APIRET OpenSource(int folderFd, const char* name, const std::string& path,
                  unsigned char listedType, UniqueFd* fd, struct stat* st);

// Writes a complete copy of an open source file (data, stored attributes, mode, times)
// to a new temporary file in the target's folder (held open as folderFd, or AT_FDCWD).
// modesAsAsked: the folder gives new files the permissions asked for less the umask.
// stop, when given, ends the copy between two blocks once it is set.
Result<TempFile> WriteCopy(int from, const struct stat& st, int folderFd,
                           const std::string& folder, std::optional<dev_t> device,
                           bool modesAsAsked, const std::atomic<bool>* stop = nullptr);

// Writes the copy to a new file made under name in a folder held open that nobody else
// sees yet (a folder built ahead under a hidden name); removed again when it fails.
APIRET WriteCopyNamed(int from, const struct stat& st, int folderFd, const char* name,
                      dev_t device, bool modesAsAsked, const std::atomic<bool>* stop);

// Makes a link of a source folder (folderFd) again under its name in such a folder, with
// the link's times.
APIRET CopyLinkNamed(int folderFd, const char* name, const struct stat& st, int toFd);

// True while a test watches the blocks of every copy.
bool CopyBlocksWatched();

}  // namespace dos
