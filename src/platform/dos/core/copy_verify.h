// SPDX-License-Identifier: GPL-3.0-or-later
// platform/dos/core/copy_verify.h: the read-back of a finished copy, compared with its source
// before the copy takes its place.
#pragma once

#include "platform/types.h"

namespace dos {

// Reads the source and its copy from the start and compares them by a 128-bit hash
// (XXH3-128); the copy is read past the page cache where its file system allows and the
// cost stays that of the data (a copy of 8 MiB or more, directly from the disk), so that
// what is compared is what the disk holds. NO_ERROR when they are alike, ERROR_READ_FAULT when
// they differ, or the return code of a failed read.
// Both must be open for reading.
APIRET VerifyCopy(int source, int copy);

// Whether copies are verified (DosSetVerify), process-wide.
bool VerifyingCopies();

}  // namespace dos
